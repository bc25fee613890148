#pragma once

#include <cstdint>
#include <functional>
#include <thread>

// Starts a thread that runs work, as std::thread's constructor does; throws
// std::system_error or std::bad_alloc when no thread can be had. Passed in
// so that tests can refuse threads.
using ThreadStarter = std::function<std::thread(std::function<void()> work)>;
std::thread startThread(std::function<void()> work);

// Runs work(slice) once for each of slices 0 up to slices: slices 1, 2... each
// on a thread of its own while fewer than threads run, slice 0 and all the
// others on the calling thread, as are the slices of any thread that cannot
// be started. Returns once every slice is done: false when any of them ran
// out of memory (threw std::bad_alloc), which a worker cannot throw to the
// caller. work must throw nothing else.
bool runSlices(int32_t slices, unsigned threads, const std::function<void(int32_t slice)>& work,
              const ThreadStarter& start = startThread);

// How many slices rows are split into for that many threads, and the first
// row of each: slices of as near the same height as can be.
int32_t slicesOf(int32_t rows, unsigned threads);
int32_t firstRowOfSlice(int32_t rows, int32_t slice, int32_t slices);
