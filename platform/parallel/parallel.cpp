#include "platform/parallel/parallel.h"

#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace grum::parallel {

namespace {
constexpr int kMaxThreads = 256;
}

int ThreadCount() {
  if (const char* env = std::getenv("GRUM_THREADS"); env != nullptr && *env != '\0') {
    int n = 0;
    const char* end = env + std::strlen(env);
    const auto [ptr, ec] = std::from_chars(env, end, n);
    if (ec == std::errc() && ptr == end && n >= 1) return std::min(n, kMaxThreads);
  }
  // The processors this process may run on (a pinned run gets fewer than the machine has).
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return std::min(CPU_COUNT(&set), kMaxThreads);
  const unsigned hw = std::thread::hardware_concurrency();
  return hw == 0 ? 1 : static_cast<int>(std::min<unsigned>(hw, kMaxThreads));
}

int WorkersFor(std::size_t count, int threads) {
  const int n = threads > 0 ? std::min(threads, kMaxThreads) : ThreadCount();
  return static_cast<int>(std::max<std::size_t>(1, std::min<std::size_t>(static_cast<std::size_t>(n), count)));
}

void ForEach(std::size_t count, const std::function<void(std::size_t, int)>& work, int threads) {
  if (count == 0) return;
  const int workers = WorkersFor(count, threads);
  if (workers == 1) {
    for (std::size_t i = 0; i < count; ++i) work(i, 0);
    return;
  }
  // Runs of a few items keep the hand-out cheap and still balance the load.
  const std::size_t run = std::max<std::size_t>(1, count / (static_cast<std::size_t>(workers) * 16));
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stop{false};
  std::exception_ptr error;
  std::mutex errorMutex;
  auto loop = [&](int worker) {
    try {
      while (!stop.load(std::memory_order_relaxed)) {
        const std::size_t begin = next.fetch_add(run, std::memory_order_relaxed);
        if (begin >= count) break;
        const std::size_t end = std::min(count, begin + run);
        for (std::size_t i = begin; i < end; ++i) work(i, worker);
      }
    } catch (...) {
      const std::lock_guard<std::mutex> lock(errorMutex);
      if (!error) error = std::current_exception();
      stop = true;
    }
  };
  std::vector<std::thread> pool;
  pool.reserve(static_cast<std::size_t>(workers - 1));
  for (int w = 1; w < workers; ++w) {
    // A thread the system refuses leaves its share to the others.
    try {
      pool.emplace_back(loop, w);
    } catch (const std::system_error&) {
      break;
    }
  }
  loop(0);
  for (std::thread& t : pool) t.join();
  if (error) std::rethrow_exception(error);
}

void Prefault(void* p, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  constexpr std::uintptr_t kChunk = std::uintptr_t(2) << 20;  // a huge page
  constexpr std::size_t kLeast = std::size_t(4) << 20;
  if (p == nullptr || bytes < kLeast) return;
  // Whole pages inside the range only: the pages at its ends may hold other data.
  const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(p) + page - 1) & ~(page - 1);
  const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(page - 1);
  if (to <= from) return;
  const std::size_t chunks = static_cast<std::size_t>((to - from + kChunk - 1) / kChunk);
  ForEach(chunks, [&](std::size_t k, int) {
    const std::uintptr_t a = from + k * kChunk, b = std::min(to, a + kChunk);
    madvise(reinterpret_cast<void*>(a), b - a, MADV_POPULATE_WRITE);  // a refusal leaves the faults to the writer
  });
#else
  (void)p;
  (void)bytes;
#endif
}

void MakeInOrder(std::size_t count, std::size_t ahead, const std::function<void(std::size_t, std::size_t)>& make,
                 const std::function<void(std::size_t, std::size_t)>& use, int threads) {
  if (count == 0) return;
  ahead = std::max<std::size_t>(1, ahead);
  // The calling thread uses; the others make.
  const int makers = std::min<int>(WorkersFor(count, threads) - 1, static_cast<int>(std::min<std::size_t>(ahead, 256)));
  auto serially = [&] {
    for (std::size_t i = 0; i < count; ++i) {
      make(i, 0);
      use(i, 0);
    }
  };
  if (makers < 1) return serially();
  std::mutex mu;
  std::condition_variable changed;
  std::size_t next = 0;  // the next item to hand out
  std::size_t used = 0;  // items used so far
  std::vector<std::size_t> made(ahead, static_cast<std::size_t>(-1));  // the item each slot holds, once made
  bool stop = false;
  std::exception_ptr error;
  auto fail = [&](std::exception_ptr e) {
    const std::lock_guard<std::mutex> lock(mu);
    if (!error) error = e;
    stop = true;
    changed.notify_all();
  };
  auto maker = [&] {
    for (;;) {
      std::size_t item;
      {
        std::unique_lock<std::mutex> lock(mu);
        changed.wait(lock, [&] { return stop || next >= count || next < used + ahead; });
        if (stop || next >= count) return;
        item = next++;
      }
      try {
        make(item, item % ahead);
      } catch (...) {
        fail(std::current_exception());
        return;
      }
      const std::lock_guard<std::mutex> lock(mu);
      made[item % ahead] = item;
      changed.notify_all();
    }
  };
  std::vector<std::thread> pool;
  pool.reserve(static_cast<std::size_t>(makers));
  for (int w = 0; w < makers; ++w) {
    try {
      pool.emplace_back(maker);
    } catch (const std::system_error&) {
      break;
    }
  }
  if (pool.empty()) return serially();
  for (std::size_t i = 0; i < count; ++i) {
    {
      std::unique_lock<std::mutex> lock(mu);
      changed.wait(lock, [&] { return stop || made[i % ahead] == i; });
      if (stop) break;
    }
    try {
      use(i, i % ahead);
    } catch (...) {
      fail(std::current_exception());
      break;
    }
    const std::lock_guard<std::mutex> lock(mu);
    used = i + 1;
    changed.notify_all();
  }
  for (std::thread& t : pool) t.join();
  if (error) std::rethrow_exception(error);
}

}  // namespace grum::parallel
