// Work spread over the machine's cores: independent items run on a few worker
// threads, each item exactly once. The caller keeps its results in per-item
// slots and combines them in item order afterwards, so that the outcome does
// not depend on the number of threads.
//
// The number of threads is the count of processors the process may run on;
// GRUM_THREADS=<n> in the environment sets it (1 runs everything on the
// calling thread).
#pragma once

#include <cstddef>
#include <functional>

namespace grum::parallel {

// Threads a parallel run uses: GRUM_THREADS when it holds a whole number >= 1
// (capped at 256), else the count of processors the process may run on
// (at least 1).
int ThreadCount();

// Calls work(item, worker) for item = 0 .. count-1, on at most `threads`
// threads (ThreadCount() when threads <= 0); `worker` (0 .. threads-1) names
// the thread, for per-thread state. Items are handed out in ascending order
// in small runs. With one thread, or one item, everything runs on the calling
// thread in order. An exception from `work` stops the hand-out and is
// rethrown on the calling thread (the first one thrown).
void ForEach(std::size_t count, const std::function<void(std::size_t item, int worker)>& work, int threads = 0);

// Items made on worker threads and used in order on the calling thread:
// make(item, slot) fills the caller's buffer `slot` (0 .. ahead-1) for item
// = 0 .. count-1, at most `ahead` items ahead of the one used last; use(item,
// slot) runs on the calling thread in item order, as soon as that item is
// made, while later ones are being made. With one thread (ThreadCount() or
// `threads`), each item is made and used in turn on the calling thread. An
// exception from `make` or `use` stops the run and is rethrown on the calling
// thread once every worker has stopped.
void MakeInOrder(std::size_t count, std::size_t ahead, const std::function<void(std::size_t item, std::size_t slot)>& make,
                 const std::function<void(std::size_t item, std::size_t slot)>& use, int threads = 0);

// Makes the memory of [p, p + bytes) present before it is first written,
// its pages faulted in on the machine's cores (a big buffer's first touch
// costs more than filling it). The contents stay as they are. Does nothing
// for less than a few megabytes, or where the system cannot.
void Prefault(void* p, std::size_t bytes);

// The number of workers ForEach(count, ..., threads) will use.
int WorkersFor(std::size_t count, int threads = 0);

}  // namespace grum::parallel
