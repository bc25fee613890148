#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>

#include "grid/slice_driver.h"
#include "grid/usable_cores.h"

// Runs rows(first, end) over slices of [0, count) on up to `threads`
// threads, the calling thread taking the first slice and any slice whose
// thread cannot be started (grid/slice_driver.h). The slices are the same for
// any machine: only count and threads decide them. Throws std::bad_alloc,
// once every slice is done, when any of them ran out of memory.
template <typename Rows>
void inSlices(int32_t count, unsigned threads, const Rows& rows) {
    const int32_t slices = slicesOf(std::max(count, 1), threads);
    const bool done = runSlices(slices, threads, [&](int32_t slice) {
        rows(firstRowOfSlice(count, slice, slices), firstRowOfSlice(count, slice + 1, slices));
    });
    if (!done) throw std::bad_alloc();
}

// How many of up to `threads` threads are worth starting for a pass over
// `samples` samples: one for each 32,768 of them, so that a small picture
// starts none.
inline unsigned threadsFor(size_t samples, unsigned threads) {
    return static_cast<unsigned>(std::clamp<size_t>(samples >> 15, 1, std::max(threads, 1u)));
}
