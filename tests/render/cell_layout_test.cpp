// What the arrays are said to take, before they are built, is what they
// take: the bytes allocated, the bytes the cache says it holds, and the
// bytes the memory budget is checked against.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/cell_cache.h"
#include "render/cell_layout.h"
#include "render/relief_view.h"
#include "support/allocation_probe.h"
#include "support/fixtures.h"

namespace {

// Checks sizes worked out before a build against what CellCache then allocates, reports and
// accepts. Over several pairings of grids, filled and wire and at four steps, a cache is updated
// under a budget of exactly the expected size, then of one byte less. The budget is a global read
// through settableBudget, so it is set before each update. The later cases cover run counts across
// threads and the arithmetic of cells and strides.
size_t budgetBytes = 0;
size_t settableBudget() { return budgetBytes; }

// Fine heights with points without data: alone, in a stretch that splits
// runs, and a whole row.
PixelGrid withHoles(PixelGrid grid) {
    // Every seventh height then differs from this one: k = 203 gives 3. The holes need at least 64
    // columns and 16 rows, which the 120 by 20 grids still have.
    grid.fineHeights.assign(grid.samples.size(), 90.25f);
    for (size_t k = 0; k < grid.fineHeights.size(); k += 7) grid.fineHeights[k] = float(k % 200);
    const float noData = std::nanf("");
    for (auto [i, j] : {std::pair{0, 0}, {3, 40}, {5, grid.width - 1}, {9, 17}, {9, 50}})
        grid.fineHeights[grid.indexOf(i, j)] = noData;
    for (int32_t j = 60; j < 64; ++j) grid.fineHeights[grid.indexOf(12, j)] = noData;
    for (int32_t j = 0; j < grid.width; ++j) grid.fineHeights[grid.indexOf(15, j)] = noData;
    return grid;
}

TEST(CellLayout, SaysWhatTheArraysAllocateAndTheBudgetReads) {
    // 256 points a row, which the arrays store with padding.
    const PixelGrid picture = noisyGrid(255, 33, 1);
    const size_t beforeElevation = bytesAllocatedNow();
    const PixelGrid elevation = withHoles(noisyGrid(255, 33, 2));
    // The grids count in the budget as they are allocated.
    EXPECT_EQ(bytesAllocatedNow() - beforeElevation, gridBytes(startingReliefView(elevation, nullptr)));
    const PixelGrid smaller = noisyGrid(120, 20, 3);
    const PixelGrid smallerWithHoles = withHoles(noisyGrid(120, 20, 4));
    struct Heights {
        const char* name;
        const PixelGrid* primary;
        const PixelGrid* heights;
    };
    const Heights sources[] = {
        {"picture", &picture, nullptr},
        {"no-data", &elevation, nullptr},
        {"smaller height grid", &picture, &smaller},
        {"smaller height grid with no-data", &picture, &smallerWithHoles},
        {"larger height grid", &smaller, &elevation},
    };
    for (const Heights& source : sources)
        for (bool wire : {false, true})
            for (int32_t step : {1, 2, 3, 40}) {
                SCOPED_TRACE(testing::Message() << source.name << (wire ? " wire" : " filled") << " step " << step);
                ReliefView view = startingReliefView(*source.primary, source.heights);
                view.wireframe = wire;
                view.step = step;
                const CellLayout layout = cellLayoutOf(view, frameWalkOf(view), 3);
                // Exactly enough, so a budget met to the byte has to be accepted.
                budgetBytes = gridBytes(view) + layout.bytes();
                {
                    // This cache ends with its block, freeing its arrays before the next baseline
                    // is taken.
                    CellCache cells(settableBudget);
                    const size_t before = bytesAllocatedNow();
                    ASSERT_TRUE(cells.update(view));
                    EXPECT_EQ(bytesAllocatedNow() - before, layout.bytes());
                    EXPECT_EQ(cells.bytesHeld(), layout.bytes());
                    EXPECT_EQ(cells.arrays().runs.size(), layout.runs());
                }
                // At step 40 no whole cell fits in 33 rows, as (33 - 1) / 40 is 0. Without array
                // bytes, a smaller budget has nothing to refuse.
                if (layout.bytes() == 0) continue;
                --budgetBytes;
                CellCache cells(settableBudget);
                const size_t before = bytesAllocatedNow();
                EXPECT_FALSE(cells.update(view));
                // A refused update must leave no allocation behind.
                EXPECT_EQ(bytesAllocatedNow(), before);
            }
}

TEST(CellLayout, CountsTheRunsThatPointsWithoutDataSplitAlikeOnAnyNumberOfThreads) {
    const PixelGrid picture = noisyGrid(255, 33, 1);
    const PixelGrid elevation = withHoles(noisyGrid(255, 33, 2));
    const ReliefView view = startingReliefView(elevation, nullptr);
    const FrameWalk walk = frameWalkOf(view);
    const CellLayout one = cellLayoutOf(view, walk, 1);
    // Both grids are 255 by 33, so one walk serves both. Unequal counts show that the holes do
    // split runs, without which the comparison below would prove little.
    EXPECT_NE(one.runs(), cellLayoutOf(startingReliefView(picture, nullptr), walk, 1).runs());
    // Comparing rowRuns whole catches a run counted in the wrong row even if the totals agree. 64
    // threads outnumber the 33 rows.
    for (unsigned threads : {2u, 5u, 64u}) EXPECT_EQ(cellLayoutOf(view, walk, threads).rowRuns, one.rowRuns);
}

TEST(CellsAlong, CountCellsWhoseFarCornerLiesInsideAtEachEndOfTheRange) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    const struct {
        // 64 bits wide, so that a count one past the largest int32_t can be given.
        int64_t points;
        int32_t step;
        int32_t cells;
    } cases[] = {
        {-5, 1, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 1}, {2, 2, 0}, {3, 2, 1}, {3, 3, 0}, {4, 3, 1}, {4, 2, 1},
        {5, 2, 2},  {6, 2, 2}, {7, 3, 2}, {8, 3, 2}, {2, kMax, 0}, {kMax, kMax, 0}, {int64_t{kMax} + 1, kMax, 1},
        {kMaxGridSide, 1, kMaxGridSide - 1}, {kMaxGridSide, kMaxGridSide - 1, 1}, {kMaxGridSide, kMaxGridSide, 0},
    };
    // The expected count is (points - 1) / step rounded down, or 0 without points: 8 points at
    // step 3 give 7 / 3 = 2.
    for (const auto& c : cases) EXPECT_EQ(cellsAlong(c.points, c.step), c.cells) << c.points << " / " << c.step;
}

TEST(RowStride, StretchesOnlyRowsWithinOneOfAMultipleOf256) {
    const struct {
        int32_t points, stride;
    } cases[] = {
        {2, 2},     {3, 3},     {254, 254}, {255, 258}, {256, 258}, {257, 258},  {258, 258},
        {510, 510}, {511, 514}, {512, 514}, {513, 514}, {514, 514}, {8191, 8194}, {8193, 8194},
    };
    // Rows of 511, 512 and 513 points all take 514, two past the multiple, while 510 and 514 stay
    // as they are.
    for (const auto& c : cases) EXPECT_EQ(paddedPointsPerRow(c.points), c.stride) << c.points << " points";
}

}  // namespace
