/*
 * Checks the factor by which a picture too large for a grid is thinned out, and the side lengths
 * that remain. smallestReduction picks the factor and reducedSide applies it to one side, so the
 * first test uses both together and the second pins down reducedSide alone.
 */
#include <cstdint>

#include <gtest/gtest.h>

#include "grid/grid_reduction.h"

namespace {

TEST(GridReduction, TheSmallestFactorThatFitsAtEachEndOfTheLimits) {
    constexpr int64_t side = kMaxGridSide;
    // The last row follows from the largest square: 11585 squared fits and 11586 squared does not.
    // Dividing 2147483647 by 185367 leaves 11586 a side, rounded up, and 185368 leaves 11585.
    const struct {
        int64_t width, height;
        int32_t factor;
    } cases[] = {
        {1, 1, 1},
        {8192, 16384, 1},              // every sample allowed
        {8193, 16384, 2},              // one column more
        {16384, 8193, 2},
        {side, 1, 1},                  // the longest side
        {side + 1, 1, 2},
        {1, side + 1, 2},
        {2 * side, 2, 2},
        {2 * side + 1, 2, 3},          // 699051 a side is one past half
        {11585, 11585, 1},             // the largest square
        {11586, 11586, 2},
        {INT32_MAX, INT32_MAX, 185368},  // what a hostile header can claim
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const int32_t factor = smallestReduction(c.width, c.height);
        EXPECT_EQ(factor, c.factor);
        // Held in 64 bits, since the product of two unreduced sides would overflow an int32_t.
        const int64_t w = reducedSide(c.width, factor), h = reducedSide(c.height, factor);
        EXPECT_LE(w * h, kMaxGridSamples);
        EXPECT_LE(std::max(w, h), kMaxGridSide);
        // One factor less must break the sample limit or the side limit, which proves that the
        // factor is the smallest and not just large enough. Factor 1 has nothing below it to try.
        if (factor > 1) {
            const int64_t wider = reducedSide(c.width, factor - 1), taller = reducedSide(c.height, factor - 1);
            EXPECT_TRUE(wider * taller > kMaxGridSamples || std::max(wider, taller) > kMaxGridSide);
        }
    }
}

// The division rounds up, because a last stretch that is incomplete still has a first sample:
// 12001 columns by 2 keep columns 0, 2 and so on to 12000, which makes 6001. The last line checks
// that rounding up does not overflow at the largest int32_t.
TEST(GridReduction, ReducedSidesCountTheFirstSampleOfEachStretch) {
    EXPECT_EQ(reducedSide(12000, 2), 6000);
    EXPECT_EQ(reducedSide(12001, 2), 6001);
    EXPECT_EQ(reducedSide(1, 7), 1);
    EXPECT_EQ(reducedSide(INT32_MAX, 1), INT32_MAX);
}

}  // namespace
