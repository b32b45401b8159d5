#include "platform/parallel/parallel.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/testsupport.h"

namespace {

using grum::test::EnvVar;

TEST(ParallelTest, ThreadCountFollowsGrumThreads) {
  cpu_set_t set;
  CPU_ZERO(&set);
  ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  const int machine = std::min(CPU_COUNT(&set), 256);
  struct Case {
    const char* value;
    int expected;
  };
  const Case cases[] = {
      {nullptr, machine}, {"", machine},   {"1", 1},         {"4", 4},          {"300", 256},
      {"0", machine},     {"-2", machine}, {"3x", machine},  {" 2", machine},   {"abc", machine},
  };
  for (const Case& c : cases) {
    const EnvVar env("GRUM_THREADS", c.value);
    EXPECT_EQ(grum::parallel::ThreadCount(), c.expected) << (c.value ? c.value : "(unset)");
  }
}

// A process pinned to fewer processors uses that many threads.
TEST(ParallelTest, ThreadCountFollowsTheProcessorsAllowed) {
  const EnvVar env("GRUM_THREADS", nullptr);
  cpu_set_t old;
  CPU_ZERO(&old);
  ASSERT_EQ(sched_getaffinity(0, sizeof old, &old), 0);
  int first = -1;
  for (int c = 0; c < CPU_SETSIZE && first < 0; ++c)
    if (CPU_ISSET(c, &old)) first = c;
  ASSERT_GE(first, 0);
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const int pinned = grum::parallel::ThreadCount();
  ASSERT_EQ(sched_setaffinity(0, sizeof old, &old), 0);
  EXPECT_EQ(pinned, 1);
}

TEST(ParallelTest, WorkersNeverExceedItemsOrAsked) {
  const EnvVar env("GRUM_THREADS", "6");
  EXPECT_EQ(grum::parallel::WorkersFor(0), 1);
  EXPECT_EQ(grum::parallel::WorkersFor(1), 1);
  EXPECT_EQ(grum::parallel::WorkersFor(3), 3);
  EXPECT_EQ(grum::parallel::WorkersFor(100), 6);
  EXPECT_EQ(grum::parallel::WorkersFor(100, 2), 2);
}

// Every item runs exactly once, on a worker index below the worker count,
// for item counts around the hand-out runs.
TEST(ParallelTest, EveryItemRunsOnce) {
  for (int threads : {1, 2, 4, 7}) {
    for (std::size_t count : {0u, 1u, 2u, 5u, 63u, 64u, 65u, 1000u, 4099u}) {
      std::vector<std::atomic<int>> hits(count);
      std::atomic<int> badWorker{0};
      const int workers = grum::parallel::WorkersFor(count, threads);
      grum::parallel::ForEach(
          count,
          [&](std::size_t i, int w) {
            hits[i].fetch_add(1);
            if (w < 0 || w >= workers) badWorker.fetch_add(1);
          },
          threads);
      for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(hits[i].load(), 1) << threads << " " << count << " " << i;
      EXPECT_EQ(badWorker.load(), 0);
    }
  }
}

// One thread runs everything on the caller's thread, in order.
TEST(ParallelTest, OneThreadRunsInOrderOnTheCaller) {
  const EnvVar env("GRUM_THREADS", "1");
  std::vector<std::size_t> order;
  std::set<std::thread::id> ids;
  grum::parallel::ForEach(50, [&](std::size_t i, int) {
    order.push_back(i);
    ids.insert(std::this_thread::get_id());
  });
  ASSERT_EQ(order.size(), 50u);
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], i);
  EXPECT_EQ(ids, std::set<std::thread::id>{std::this_thread::get_id()});
}

// An exception of one item reaches the caller after every thread has ended.
TEST(ParallelTest, ExceptionReachesTheCaller) {
  for (int threads : {1, 4}) {
    std::atomic<int> ran{0};
    EXPECT_THROW(grum::parallel::ForEach(
                     500,
                     [&](std::size_t i, int) {
                       ran.fetch_add(1);
                       if (i == 17) throw std::runtime_error("item 17");
                     },
                     threads),
                 std::runtime_error);
    // Serially the items after the failing one never start.
    if (threads == 1) {
      EXPECT_EQ(ran.load(), 18);
    }
  }
}

// Items made on the workers reach the caller in order, each slot holding
// its item, never more than `ahead` made before they are used; a failure in
// making or using stops the run and reaches the caller.
TEST(ParallelTest, MakeInOrderUsesEveryItemInOrder) {
  for (int threads : {1, 2, 4, 8}) {
    for (std::size_t ahead : {std::size_t(1), std::size_t(3), std::size_t(16)}) {
      SCOPED_TRACE("threads " + std::to_string(threads) + ", ahead " + std::to_string(ahead));
      constexpr std::size_t kCount = 300;
      std::vector<std::size_t> slots(ahead, 0);
      std::vector<std::size_t> order;
      std::atomic<long> made{0};
      long mostAhead = 0;
      std::set<std::thread::id> users;
      grum::parallel::MakeInOrder(
          kCount, ahead,
          [&](std::size_t item, std::size_t slot) {
            ASSERT_LT(slot, ahead);
            slots[slot] = item * 7 + 1;
            made.fetch_add(1);
          },
          [&](std::size_t item, std::size_t slot) {
            EXPECT_EQ(slots[slot], item * 7 + 1);
            order.push_back(item);
            users.insert(std::this_thread::get_id());
            mostAhead = std::max(mostAhead, made.load() - static_cast<long>(order.size()) + 1);
          },
          threads);
      ASSERT_EQ(order.size(), kCount);
      for (std::size_t i = 0; i < kCount; ++i) EXPECT_EQ(order[i], i);
      EXPECT_LE(mostAhead, static_cast<long>(ahead));
      EXPECT_EQ(users, std::set<std::thread::id>{std::this_thread::get_id()});
    }
  }
  grum::parallel::MakeInOrder(
      0, 4, [](std::size_t, std::size_t) { FAIL(); }, [](std::size_t, std::size_t) { FAIL(); }, 4);
}

TEST(ParallelTest, MakeInOrderStopsAtAFailure) {
  for (int threads : {1, 4}) {
    std::vector<std::size_t> used;
    EXPECT_THROW(grum::parallel::MakeInOrder(
                     200, 4,
                     [](std::size_t item, std::size_t) {
                       if (item == 50) throw std::runtime_error("item 50");
                     },
                     [&](std::size_t item, std::size_t) { used.push_back(item); }, threads),
                 std::runtime_error);
    // Nothing at or after the failing item is used.
    EXPECT_LE(used.size(), 50u);
    for (std::size_t i = 0; i < used.size(); ++i) EXPECT_EQ(used[i], i);
    EXPECT_THROW(grum::parallel::MakeInOrder(
                     200, 4, [](std::size_t, std::size_t) {},
                     [](std::size_t item, std::size_t) {
                       if (item == 3) throw std::runtime_error("use 3");
                     },
                     threads),
                 std::runtime_error);
  }
}

// Prefaulting keeps what the memory holds, at any alignment, on any number
// of threads, and a range too small or empty is left alone.
TEST(ParallelTest, PrefaultKeepsTheContents) {
  for (const char* threads : {"1", "4"}) {
    const EnvVar env("GRUM_THREADS", threads);
    std::vector<unsigned char> bytes((9u << 20) + 123);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 131 + 7);
    const std::vector<unsigned char> before = bytes;
    grum::parallel::Prefault(bytes.data() + 7, bytes.size() - 7);
    grum::parallel::Prefault(bytes.data() + 1, 100);
    grum::parallel::Prefault(nullptr, 1u << 24);
    EXPECT_EQ(bytes, before);
    // Fresh capacity, made present and then filled.
    std::vector<double> fresh;
    fresh.reserve(3u << 20);
    grum::parallel::Prefault(fresh.data(), fresh.capacity() * sizeof(double));
    fresh.assign(fresh.capacity(), 0.5);
    EXPECT_EQ(std::count(fresh.begin(), fresh.end(), 0.5), static_cast<long>(fresh.size()));
  }
}

}  // namespace
