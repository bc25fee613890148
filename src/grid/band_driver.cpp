/*
 * Splits rows into bands and runs one piece of work over them on several threads, the caller's
 * included. bandsOf and firstRowOfBand do the split; runBands does the work and waits for it.
 */
#include "grid/band_driver.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <system_error>
#include <vector>

std::thread startThread(std::function<void()> work) { return std::thread(std::move(work)); }

bool runBands(int32_t bands, unsigned threads, const std::function<void(int32_t band)>& work,
              const ThreadStarter& start) {
    std::atomic<bool> outOfMemory{false};
    auto runBand = [&](int32_t band) {
        try {
            work(band);
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        }
    };
    // For 10 bands and 4 threads this is 3: bands 1 to 3 get threads, and bands 0 and 4 to 9 run
    // here.
    const auto workers = static_cast<int32_t>(std::min<int64_t>(bands, std::max(threads, 1u))) - 1;
    // Throwing past started threads would end the process, so a failure to
    // start one only leaves its band, and those after it, to this thread.
    std::vector<std::thread> started;
    int32_t band = 1;
    try {
        // With the room reserved, push_back cannot fail while holding a thread already started.
        started.reserve(static_cast<size_t>(std::max(workers, 0)));
        for (; band <= workers; ++band) started.push_back(start([&runBand, band] { runBand(band); }));
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
    if (bands > 0) runBand(0);
    for (; band < bands; ++band) runBand(band);
    for (std::thread& thread : started) thread.join();
    return !outOfMemory;
}

int32_t bandsOf(int32_t rows, unsigned threads) {
    return rows <= 0 ? 0 : static_cast<int32_t>(std::clamp<unsigned>(threads, 1, static_cast<unsigned>(rows)));
}

int32_t firstRowOfBand(int32_t rows, int32_t band, int32_t bands) {
    // For 10 rows in 3 bands the bands start at 0, 3 and 6, and band 3 gives 10, the end. The
    // product is 64-bit so that it cannot overflow.
    return static_cast<int32_t>(int64_t{rows} * band / bands);
}
