// The slice driver: every slice once, on no more threads than it is given,
// whatever threads can be had, and a slice out of memory reported.
#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "grid/slice_driver.h"

namespace {

// The two ways a thread start can fail: std::thread itself throws std::system_error when the
// system has no thread to give, and std::bad_alloc comes from running out of memory on the way.
// Cases choose between them because the driver has to go on with the threads it has after either.
enum class Refusal { SystemError, OutOfMemory };

// Starts the first `startable` threads asked for and refuses the rest.
ThreadStarter starterOf(int startable, Refusal refusal, std::atomic<int>& asked) {
    // The counter is captured by reference, so it must outlive the starter; the test reads it once
    // runSlices has returned.
    return [startable, refusal, &asked](std::function<void()> work) {
        // The increment counts refused calls too: with startable 2 the third call sees 2, throws,
        // and leaves the count at 3.
        if (asked++ >= startable) {
            if (refusal == Refusal::SystemError)
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            throw std::bad_alloc();
        }
        return std::thread(std::move(work));
    };
}

TEST(RunSlices, RunsEverySliceOnceOnAtMostTheThreadsGivenWhateverThreadsCanBeHad) {
    struct Case {
        int32_t slices;
        unsigned threads;
        int startable;
        Refusal refusal;
        int workers;  // threads of its own that the driver ends up with
    };
    // The caller works as well, so workers is min(slices, threads) - 1, not below 0 and capped by
    // startable: 7 slices on 3 threads give 2, 6 on 6 with 2 startable give 2 instead of 5.
    const Case cases[] = {
        {0, 4, 100, Refusal::SystemError, 0}, {1, 8, 100, Refusal::SystemError, 0},
        {4, 0, 100, Refusal::SystemError, 0}, {4, 1, 100, Refusal::SystemError, 0},
        {4, 4, 100, Refusal::SystemError, 3}, {7, 3, 100, Refusal::SystemError, 2},
        {3, 9, 100, Refusal::SystemError, 2}, {6, 6, 0, Refusal::SystemError, 0},
        {6, 6, 2, Refusal::SystemError, 2},   {6, 6, 2, Refusal::OutOfMemory, 2},
        {6, 6, 4, Refusal::OutOfMemory, 4},   {6, 6, 5, Refusal::OutOfMemory, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slices << " slices, " << c.threads << " threads, " << c.startable
                                        << " startable");
        std::mutex mutex;
        std::vector<int> runs(static_cast<size_t>(c.slices), 0);
        std::set<std::thread::id> threads;
        std::vector<std::thread::id> threadOf(static_cast<size_t>(c.slices));
        std::atomic<int> asked{0};
        const bool done = runSlices(c.slices, c.threads, [&](int32_t slice) {
            // Slices run at the same time on several threads, and the set of ids is shared between
            // them.
            const std::lock_guard<std::mutex> lock(mutex);
            ++runs[static_cast<size_t>(slice)];
            threads.insert(std::this_thread::get_id());
            threadOf[static_cast<size_t>(slice)] = std::this_thread::get_id();
        }, starterOf(c.startable, c.refusal, asked));
        EXPECT_TRUE(done);
        // A slice left out holds 0 and a repeated one 2, so either lowers the count of ones.
        EXPECT_EQ(std::count(runs.begin(), runs.end(), 1), c.slices);
        // Without slices threadOf is empty and has no element 0 to look at.
        if (c.slices == 0) continue;
        // Slice 0 belongs to the calling thread; once its id is erased, the set holds the driver's
        // own threads.
        EXPECT_EQ(threadOf[0], std::this_thread::get_id());
        threads.erase(std::this_thread::get_id());
        EXPECT_EQ(threads.size(), size_t(c.workers));
        // No thread is asked for past the first refused.
        EXPECT_LE(asked.load(), c.workers + 1);
    }
}

TEST(RunSlices, ReportsASliceOutOfMemoryOnAWorkerOrOnTheCallerAfterRunningTheRest) {
    // Slice 0 runs on the caller, the others on workers when threads can be had, so both places of
    // failure are met.
    for (int32_t failing : {0, 1, 3}) {
        std::atomic<int> ran{0};
        const bool done = runSlices(4, 4, [&](int32_t slice) {
            // Counted before the throw, so the failing slice is among the 4 as well.
            ++ran;
            if (slice == failing) throw std::bad_alloc();
        });
        EXPECT_FALSE(done) << "slice " << failing;
        EXPECT_EQ(ran.load(), 4) << "slice " << failing;
    }
}

}  // namespace
