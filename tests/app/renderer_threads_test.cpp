#include <gtest/gtest.h>

#include "app/window/renderer_threads.h"

namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;

TEST(RendererThreads, AsManyAsFitUnderTheLimitAndNoMoreThanTheCores) {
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
    EXPECT_EQ(rendererThreadsThatFit(1024 * kMiB, 170 * kMiB, 15), 2);
}

TEST(RendererThreads, AsManyAsCanStartBesidesTheWorkersAndNoMoreThanTheCores) {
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

}  // namespace
