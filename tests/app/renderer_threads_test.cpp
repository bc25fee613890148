/*
 * Checks how many threads the renderer gets: first the two calculations alone, from tables of
 * limits and counts, then in a real viewer started under a narrowed core mask. The viewer test
 * counts the threads the kernel lists for the process, so it sees what really runs.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <sched.h>

#include "app/window/renderer_threads.h"
#include "support/core_mask.h"
#include "support/viewer_fixture.h"

namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;

TEST(RendererThreads, AsManyAsFitUnderTheLimitAndNoMoreThanTheCores) {
    // With just this much free the answer is 0 threads, with one byte less -1. A limit below what
    // is used, 100 MiB against 200, must give -1 too, not wrap round.
    const uint64_t base = kRendererContextBytes + kRunReserveBytes;
    const struct {
        uint64_t limit, used;
        int cores, threads;
    } cases[] = {
        {base + 100 * kMiB + 3 * kRendererThreadBytes, 100 * kMiB, 15, 3},
        {base + 100 * kMiB + 3 * kRendererThreadBytes - 1, 100 * kMiB, 15, 2},
        {base + 100 * kMiB, 100 * kMiB, 15, 0},
        {base + 100 * kMiB - 1, 100 * kMiB, 15, -1},
        {64 * 1024 * kMiB, 100 * kMiB, 15, 15},
        {64 * 1024 * kMiB, 100 * kMiB, 0, 1},
        {100 * kMiB, 200 * kMiB, 15, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.limit / kMiB << " MiB, " << c.used / kMiB << " MiB used");
        EXPECT_EQ(rendererThreadsThatFit(c.limit, c.used, c.cores), c.threads);
    }
    // The table moves with the constants; this line pins their sizes with plain figures.
    EXPECT_EQ(rendererThreadsThatFit(1024 * kMiB, 170 * kMiB, 15), 2);
}

TEST(RendererThreads, AsManyAsCanStartBesidesTheWorkersAndNoMoreThanTheCores) {
    // Three processes stay free besides the threads: 10 allowed and 3 running leave 7, so 4
    // threads.
    const struct {
        uint64_t limit, running;
        int cores, threads;
    } cases[] = {
        {1, 1, 15, 0},
        {4, 1, 15, 0},
        {5, 1, 15, 1},
        {10, 3, 15, 4},
        {100, 1, 15, 15},
        {100, 1, 0, 1},
        {50, 80, 15, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.limit << " processes, " << c.running << " running");
        EXPECT_EQ(rendererThreadsThatStart(c.limit, c.running, c.cores), c.threads);
    }
}

// The renderer's threads of a running viewer, which Mesa names so.
int rendererThreadsOf(pid_t pid) {
    int threads = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        // Position 0 makes rfind a prefix test. A thread that ended meanwhile leaves the name
        // empty and adds 0.
        threads += name.rfind("llvmpipe-", 0) == 0;
    }
    return threads;
}

TEST_F(ViewerTest, UnderATwoCoreMaskTheRendererDrawsOnTwoThreads) {
    cpu_set_t original;
    ASSERT_EQ(sched_getaffinity(0, sizeof original, &original), 0);
    if (CPU_COUNT(&original) < 3) GTEST_SKIP() << "a mask of 2 cores must leave some out";
    const cpu_set_t two = firstCoresOf(original, 2);
    // The viewer is started from this thread and inherits its mask.
    ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
    start({dir.writeBitmap("p.bmp", noisyGrid(64, 64, 5))});
    // Restored before the next assertion, which may leave the test, so that later tests keep their
    // cores.
    sched_setaffinity(0, sizeof original, &original);
    ASSERT_TRUE(framesReach(2));
    EXPECT_EQ(rendererThreadsOf(viewer->pid()), 2);
}

}  // namespace
