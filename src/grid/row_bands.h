#pragma once

#include <algorithm>
#include <cstdint>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

// Runs rows(first, end) over bands of [0, count) on up to `threads`
// threads, the calling thread taking the first band and any band whose
// thread cannot be started. The bands are the same for any machine: only
// count and threads decide them.
template <typename Rows>
void inBands(int32_t count, unsigned threads, const Rows& rows) {
    const auto bands = static_cast<int32_t>(std::clamp<int64_t>(threads, 1, std::max(count, 1)));
    auto firstOf = [&](int32_t band) { return static_cast<int32_t>(int64_t{count} * band / bands); };
    std::vector<std::thread> workers;
    int32_t started = 1;
    try {
        workers.reserve(static_cast<size_t>(bands - 1));
        for (; started < bands; ++started) workers.emplace_back([&, started] { rows(firstOf(started), firstOf(started + 1)); });
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
    rows(firstOf(0), firstOf(1));
    for (int32_t band = started; band < bands; ++band) rows(firstOf(band), firstOf(band + 1));
    for (std::thread& worker : workers) worker.join();
}

// Every core of the machine, at least one.
inline unsigned everyCore() { return std::max(1u, std::thread::hardware_concurrency()); }

// How many of up to `threads` threads are worth starting for a pass over
// `samples` samples: one for each 32,768 of them, so that a small picture
// starts none.
inline unsigned threadsFor(size_t samples, unsigned threads) {
    return static_cast<unsigned>(std::clamp<size_t>(samples >> 15, 1, std::max(threads, 1u)));
}
