#pragma once

#include <cstdint>
#include <functional>
#include <thread>

// Starts a thread that runs work, as std::thread's constructor does; throws
// std::system_error or std::bad_alloc when no thread can be had. Passed in
// so that tests can refuse threads.
using ThreadStarter = std::function<std::thread(std::function<void()> work)>;
std::thread startThread(std::function<void()> work);

// Runs work(band) once for each of bands 0 up to bands: bands 1, 2... each
// on a thread of its own while fewer than threads run, band 0 and all the
// others on the calling thread, as are the bands of any thread that cannot
// be started. Returns once every band is done: false when any of them ran
// out of memory (threw std::bad_alloc), which a worker cannot throw to the
// caller. work must throw nothing else.
bool runBands(int32_t bands, unsigned threads, const std::function<void(int32_t band)>& work,
              const ThreadStarter& start = startThread);

// How many bands rows are split into for that many threads, and the first
// row of each: bands of as near the same height as can be.
int32_t bandsOf(int32_t rows, unsigned threads);
int32_t firstRowOfBand(int32_t rows, int32_t band, int32_t bands);
