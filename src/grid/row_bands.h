#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>

#include "grid/band_driver.h"
#include "grid/usable_cores.h"

// Runs rows(first, end) over bands of [0, count) on up to `threads`
// threads, the calling thread taking the first band and any band whose
// thread cannot be started (grid/band_driver.h). The bands are the same for
// any machine: only count and threads decide them. Throws std::bad_alloc,
// once every band is done, when any of them ran out of memory.
template <typename Rows>
void inBands(int32_t count, unsigned threads, const Rows& rows) {
    const int32_t bands = bandsOf(std::max(count, 1), threads);
    const bool done = runBands(bands, threads, [&](int32_t band) {
        rows(firstRowOfBand(count, band, bands), firstRowOfBand(count, band + 1, bands));
    });
    if (!done) throw std::bad_alloc();
}

// How many of up to `threads` threads are worth starting for a pass over
// `samples` samples: one for each 32,768 of them, so that a small picture
// starts none.
inline unsigned threadsFor(size_t samples, unsigned threads) {
    return static_cast<unsigned>(std::clamp<size_t>(samples >> 15, 1, std::max(threads, 1u)));
}
