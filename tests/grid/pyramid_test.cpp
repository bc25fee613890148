/*
 * Checks how a grid is halved, how halving is repeated into a pyramid, and how the range of
 * heights is found. Small grids with averages worked by hand pin down the rounding, the odd last
 * rows and columns and the treatment of points without data, which are marked by NaN. Larger grids
 * then check the number and sizes of the levels, and that the number of threads does not change
 * the result. Rows are listed from the bottom, as the grid stores them, so the tables need no
 * flipping.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "grid/grid_pyramid.h"
#include "support/fixtures.h"

namespace {

// NaN is not equal even to itself, so comparisons with this value need std::isnan.
constexpr float kNoData = std::numeric_limits<float>::quiet_NaN();

using Rows = std::vector<std::vector<int>>;

// A grey picture whose rows, listed bottom first, give each sample's red;
// green is twice the red mod 256 and blue 7, so that each channel is
// averaged on its own.
PixelGrid pictureOf(const Rows& reds) {
    // The first row sets the width, so reds needs at least one row and the others must be as long.
    return gridOf(int32_t(reds[0].size()), int32_t(reds.size()), [&](int32_t i, int32_t j) {
        const int r = reds[size_t(i)][size_t(j)];
        return makeSample(uint8_t(r), uint8_t(2 * r % 256), 7);
    });
}

TEST(Pyramid, EachSampleAveragesItsBlockRoundedToTheNearestByte) {
    const struct {
        const char* name;
        Rows fine;
        Rows coarse;  // reds expected, bottom row first
    } cases[] = {
        // (0 + 1 + 2 + 4) / 4 = 1.75 -> 2; (10 + 11 + 12 + 13) / 4 = 11.5 -> 12.
        {"even", {{0, 1, 10, 11}, {2, 4, 12, 13}, {100, 100, 0, 0}, {100, 101, 0, 255}}, {{2, 12}, {100, 64}}},
        // The odd last column joins the block before it: (1+2+3+4+5+6) / 6 = 3.5 -> 4.
        {"odd width", {{0, 0, 1, 2, 3}, {0, 0, 4, 5, 6}, {9, 9, 9, 9, 9}, {9, 9, 9, 9, 9}}, {{0, 4}, {9, 9}}},
        // An odd last row likewise: (1 + 1 + 2 + 2 + 3 + 3) / 6 = 2.
        {"odd height", {{8, 8, 1, 1}, {8, 8, 2, 2}, {8, 8, 3, 3}, {8, 8, 3, 3}, {8, 8, 3, 3}}, {{8, 2}, {8, 3}}},
        // Five by five: the last block is three by three, (9 x 1 + 0) / 9 = 1.
        {"odd both",
         {{4, 4, 0, 0, 0}, {4, 4, 0, 0, 0}, {0, 0, 1, 1, 1}, {0, 0, 1, 1, 1}, {0, 0, 1, 1, 1}},
         {{4, 0}, {0, 1}}},
    };
    // In the last blocks of the even case, 401 / 4 = 100.25 goes down to 100 and 255 / 4 = 63.75
    // goes up to 64.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PixelGrid coarse = halvedGrid(pictureOf(c.fine), 1);
        ASSERT_EQ(coarse.height, int32_t(c.coarse.size()));
        ASSERT_EQ(coarse.width, int32_t(c.coarse[0].size()));
        // A picture has no fine heights, and halving must not make any up.
        EXPECT_TRUE(coarse.fineHeights.empty());
        for (int32_t i = 0; i < coarse.height; ++i)
            for (int32_t j = 0; j < coarse.width; ++j) {
                SCOPED_TRACE(testing::Message() << "sample " << i << ", " << j);
                const Sample s = coarse.at(i, j);
                // Green is left out because it wraps: a red of 255 gives 510 mod 256 = 254, so the
                // average green need not be twice the average red. The next test covers it.
                const int red = c.coarse[size_t(i)][size_t(j)];
                EXPECT_EQ(s.r, red);
                EXPECT_EQ(s.b, 7);
            }
    }
}

// Heights are averaged as heights, not made again from the averaged colour.
TEST(Pyramid, GreenAndHeightAreAveragedOnTheirOwn) {
    // Green is 2 r mod 256: 0, 2, 200, 254 -> (456 + 2) / 4 = 114; heights
    // (0 + 1 + 103 + 127) / 4 = 57.75 -> 58 from (r + g + 7) / 3.
    const PixelGrid coarse = halvedGrid(pictureOf({{0, 1}, {100, 127}, {0, 0}, {0, 0}}), 1);
    ASSERT_EQ(coarse.width, 1);
    ASSERT_EQ(coarse.height, 2);
    EXPECT_EQ(coarse.at(0, 0).g, 114);
    // Integer division gives the heights 2, 3, 102 and 129. Adding 2 before dividing by 4 rounds
    // to the nearest: (236 + 2) / 4 = 59.
    const int h[] = {(0 + 0 + 7) / 3, (1 + 2 + 7) / 3, (100 + 200 + 7) / 3, (127 + 254 + 7) / 3};
    EXPECT_EQ(coarse.at(0, 0).h, (h[0] + h[1] + h[2] + h[3] + 2) / 4);
}

// An elevation grid of the given fine heights (bottom row first), grey by
// height as a raster is, black where there is no data.
PixelGrid elevationOf(const std::vector<std::vector<float>>& heights) {
    PixelGrid grid = gridOf(int32_t(heights[0].size()), int32_t(heights.size()), [&](int32_t i, int32_t j) {
        const float h = heights[size_t(i)][size_t(j)];
        // NaN must not reach lround, whose result for it is unspecified. Other heights have to
        // round to 0 to 255 to fit the byte; halves go away from zero, so 10.5 gives 11.
        const auto level = uint8_t(std::isnan(h) ? 0 : std::lround(h));
        return std::isnan(h) ? Sample{0, 0, 0, 0} : makeSample(level, level, level);
    });
    // The heights are appended row after row without padding, the order in which indexOf finds
    // them.
    for (const auto& row : heights) grid.fineHeights.insert(grid.fineHeights.end(), row.begin(), row.end());
    return grid;
}

TEST(Pyramid, HeightsAverageOverTheSamplesThatHaveOneAndNoDataOnlyWhereNoneHas) {
    // The 6 x 4 grid splits into six blocks of 2 x 2: one lacking a single height, one with none,
    // one with a single height, one of real zeros and two that are full.
    const PixelGrid fine = elevationOf({{10.5f, kNoData, kNoData, kNoData, 1, 2},
                                        {20.25f, 30, kNoData, kNoData, 3, 4},
                                        {kNoData, 200, 0, 0, 5, 6},
                                        {kNoData, kNoData, 0, 0, 7, 8}});
    PixelGrid withRange = fine;
    withRange.elevation.low = -20;
    withRange.elevation.high = 3000;
    // The spacing of 30 by 25 must double to 60 by 50, as each coarse sample covers two fine ones
    // either way.
    withRange.groundScale = GroundScale{true, 30, 25, ""};
    const PixelGrid coarse = halvedGrid(withRange, 1);
    EXPECT_EQ(coarse.elevation.low, -20);
    EXPECT_EQ(coarse.elevation.high, 3000);
    EXPECT_TRUE(coarse.groundScale.known);
    EXPECT_EQ(coarse.groundScale.x, 60);
    EXPECT_EQ(coarse.groundScale.y, 50);
    ASSERT_EQ(coarse.width, 3);
    ASSERT_EQ(coarse.height, 2);
    ASSERT_EQ(coarse.fineHeights.size(), 6u);
    // Only samples with data count in the divisor. The lone 200 stays 200, where counting its
    // three empty neighbours as 0 would give 50. A height of 0 is data too, so the block of zeros
    // gives 0 and not NaN.
    const struct {
        int32_t i, j;
        float height;
        uint8_t grey;  // the colours of the samples with data, averaged
    } expected[] = {
        {0, 0, (10.5f + 20.25f + 30) / 3, 20},  // greys 11, 20, 30 -> 20.33
        {0, 1, kNoData, 0},
        {0, 2, 2.5f, 3},                        // greys 1, 2, 3, 4 -> 2.5 -> 3
        {1, 0, 200, 200},                       // one sample of four
        {1, 1, 0, 0},
        {1, 2, 6.5f, 7},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(testing::Message() << "sample " << e.i << ", " << e.j);
        const float got = coarse.fineHeights[coarse.indexOf(e.i, e.j)];
        if (std::isnan(e.height))
            EXPECT_TRUE(std::isnan(got)) << got;
        else
            EXPECT_FLOAT_EQ(got, e.height);
        EXPECT_EQ(coarse.at(e.i, e.j).r, e.grey);
        EXPECT_EQ(coarse.at(e.i, e.j).g, e.grey);
    }
}

TEST(Pyramid, CoarserHeightsStandForTheSameValues) {
    PixelGrid fine = elevationOf({{1, 2, 3, 4}, {5, 6, 7, 8}, {1, 2, 3, 4}, {5, 6, 7, 8}});
    fine.elevation.low = -120;
    fine.elevation.high = 4810;
    fine.elevation.unit = "ft";
    // The blocks average to 3.5 and 5.5, but the low and high values describe the whole height
    // scale and not the heights present, so they carry over with their unit.
    const PixelGrid coarse = halvedGrid(fine, 1);
    EXPECT_EQ(coarse.elevation.low, -120);
    EXPECT_EQ(coarse.elevation.high, 4810);
    EXPECT_EQ(coarse.elevation.unit, "ft");
}

TEST(Pyramid, LevelsHalveUntilASideWouldFallBelowTwoAndCostAtMostAThirdMore) {
    // 23 x 9 gives 11 x 4 and 5 x 2, then stops because 2 x 1 has a side below two. 3 x 100 would
    // start with 1 x 50, so it has no coarser level at all.
    const struct {
        int32_t width, height;
        std::vector<std::pair<int32_t, int32_t>> levels;
    } cases[] = {
        {16, 16, {{8, 8}, {4, 4}, {2, 2}}},
        {23, 9, {{11, 4}, {5, 2}}},
        {3, 100, {}},
        {1, 1, {}},
        {1000, 4, {{500, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const PixelGrid base = noisyGrid(c.width, c.height, 3);
        const GridPyramid pyramid = buildGridPyramid(base, 4);
        ASSERT_EQ(pyramid.coarser.size(), c.levels.size());
        EXPECT_EQ(pyramid.levels(), int32_t(c.levels.size()) + 1);
        // Level 0 is the caller's own grid and not a copy, which is why level() is given base each
        // time.
        EXPECT_EQ(&pyramid.level(base, 0), &base);
        for (size_t k = 0; k < c.levels.size(); ++k) {
            EXPECT_EQ(pyramid.coarser[k].width, c.levels[k].first);
            EXPECT_EQ(pyramid.coarser[k].height, c.levels[k].second);
            // Each level is made from the one below it.
            const PixelGrid& below = pyramid.level(base, int32_t(k));
            EXPECT_EQ(pyramid.coarser[k].samples.size(), halvedGrid(below, 1).samples.size());
        }
        // Each level has at most a quarter of the samples of the one below, and 1/4 + 1/16 + ...
        // stays under 1/3. For 16 x 16 that is 64 + 16 + 4 = 84 samples, and 3 x 84 = 252 is
        // within 256.
        EXPECT_LE(pyramid.bytes() * 3, base.samples.size() * sizeof(Sample));
    }
}

TEST(Pyramid, ThreadsChangeNothing) {
    PixelGrid base = elevationOf(std::vector<std::vector<float>>(37, std::vector<float>(29, 0)));
    for (int32_t i = 0; i < base.height; ++i)
        for (int32_t j = 0; j < base.width; ++j)
            base.fineHeights[base.indexOf(i, j)] = (i * 7 + j * 3) % 11 == 0 ? kNoData : float(i * j % 97) / 3;
    // Noise replaces the flat grey, so a mistake in colours or in heights shows up separately.
    base.samples = noisyGrid(base.width, base.height, 5).samples;
    const GridPyramid one = buildGridPyramid(base, 1);
    // 64 threads are more than the 37 rows of the base, so some would have no row of their own.
    for (unsigned threads : {2u, 5u, 64u}) {
        const GridPyramid many = buildGridPyramid(base, threads);
        ASSERT_EQ(many.coarser.size(), one.coarser.size());
        for (size_t k = 0; k < one.coarser.size(); ++k) {
            const PixelGrid& a = one.coarser[k];
            const PixelGrid& b = many.coarser[k];
            ASSERT_EQ(a.samples.size(), b.samples.size());
            for (size_t n = 0; n < a.samples.size(); ++n) {
                ASSERT_EQ(a.samples[n].r, b.samples[n].r);
                ASSERT_EQ(a.samples[n].h, b.samples[n].h);
                const float x = a.fineHeights[n], y = b.fineHeights[n];
                // The heights must agree exactly, not nearly: a sum may not depend on how the rows
                // are shared out.
                ASSERT_TRUE(x == y || (std::isnan(x) && std::isnan(y)));
            }
        }
    }
}

}  // namespace

namespace {

TEST(HeightRange, TheLowestAndHighestHeightOverThePointsThatHaveOne) {
    const float kNoData = std::numeric_limits<float>::quiet_NaN();
    // The picture's heights come from integer division: 58 / 3 = 19 up to 207 / 3 = 69. The single
    // -4.5 lies where i + j = 10 would otherwise make a hole, and must be found whichever thread
    // meets it. Without any data both ends are 255.
    const struct Case {
        const char* name;
        PixelGrid grid;
        double low, high;
    } cases[] = {
        {"picture", gridOf(300, 400, [](int32_t i, int32_t j) { return makeSample(uint8_t(40 + (i * j) % 150), 9, 9); }),
         (40 + 18) / 3, (189 + 18) / 3},
        {"elevation with holes",
         elevationGrid(500, 300, [&](int32_t i, int32_t j) { return i == 7 && j == 3 ? -4.5 : (i + j) % 5 == 0 ? kNoData : i * 0.25; }),
         -4.5, 299 * 0.25},
        {"no data anywhere", elevationGrid(40, 30, [&](int32_t, int32_t) { return kNoData; }), 255, 255},
        {"one point", elevationGrid(1, 1, [](int32_t, int32_t) { return 17.0; }), 17, 17},
    };
    for (const Case& c : cases)
        for (unsigned threads : {1u, 4u}) {
            // One point on four threads leaves threads with nothing to look at, and these must not
            // disturb the range.
            SCOPED_TRACE(testing::Message() << c.name << " on " << threads << " threads");
            const HeightRange range = heightRangeOf(c.grid, threads);
            EXPECT_EQ(range.low, c.low);
            EXPECT_EQ(range.high, c.high);
        }
}

}  // namespace
