/*
 * Divides rows into near-equal slices and runs them on started threads and the calling one,
 * reporting a slice's std::bad_alloc as false.
 */
#include "grid/slice_driver.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <system_error>
#include <vector>

std::thread startThread(std::function<void()> work) { return std::thread(std::move(work)); }

bool runSlices(int32_t slices, unsigned threads, const std::function<void(int32_t slice)>& work,
              const ThreadStarter& start) {
    std::atomic<bool> outOfMemory{false};
    auto runSlice = [&](int32_t slice) {
        try {
            work(slice);
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        }
    };
    // One less because the calling thread works too: 8 slices on 4 threads start 3, leaving slices
    // 0 and 4 to 7 here.
    const auto workers = static_cast<int32_t>(std::min<int64_t>(slices, std::max(threads, 1u))) - 1;
    // Throwing past started threads would end the process, so a failure to
    // start one only leaves its slice, and those after it, to this thread.
    std::vector<std::thread> started;
    int32_t slice = 1;
    try {
        // Reserved first so that push_back cannot throw while holding a running thread, whose
        // destruction would end the process.
        started.reserve(static_cast<size_t>(std::max(workers, 0)));
        for (; slice <= workers; ++slice) started.push_back(start([&runSlice, slice] { runSlice(slice); }));
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
    if (slices > 0) runSlice(0);
    for (; slice < slices; ++slice) runSlice(slice);
    for (std::thread& thread : started) thread.join();
    return !outOfMemory;
}

int32_t slicesOf(int32_t rows, unsigned threads) {
    return rows <= 0 ? 0 : static_cast<int32_t>(std::clamp<unsigned>(threads, 1, static_cast<unsigned>(rows)));
}

// Each slice ends where the next starts: 10 rows in 3 slices give 0, 3, 6 and 10.
int32_t firstRowOfSlice(int32_t rows, int32_t slice, int32_t slices) {
    return static_cast<int32_t>(int64_t{rows} * slice / slices);
}
