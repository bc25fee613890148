/*
 * Checks shadow casting, the walk along ground lines and the share of sky seen from each point, on
 * small made-up grids whose answers follow from geometry. Rows grow northwards and columns
 * eastwards, so light from azimuth 270 throws shadows towards higher columns. The shadow tests
 * pass through one helper and read bit 0 of each point's byte, where set means lit. The last sky
 * test rebuilds its expected values by slow search along GroundLines, so it relies on what the
 * line test checks: each point visited once, in rising steps.
 */
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "daylight/cast_shadows.h"
#include "daylight/ground_lines.h"
#include "daylight/sky_view.h"
#include "grid/pixel_grid.h"
#include "support/fixtures.h"

namespace {

// A square tower 10 high, columns and rows 20 to 27, on flat ground.
constexpr int32_t kTowerLow = 20, kTowerHigh = 27, kTowerHeight = 10;
// The grid is 80 columns by 64 rows, which leaves 20 points on the tower's low sides. The longest
// shadow expected there, 10 / tan 30 or about 17.3, ends before the edge and is not cut short.
PixelGrid towerGrid() {
    return elevationGrid(80, 64, [](int32_t i, int32_t j) {
        const bool inside = i >= kTowerLow && i <= kTowerHigh && j >= kTowerLow && j <= kTowerHigh;
        return inside ? kTowerHeight : 0;
    });
}

std::vector<uint8_t> shadowsOf(const PixelGrid& grid, const GroundProportions& ground, double azimuth,
                               double altitude, unsigned threads = 4) {
    // One byte per sample, starting at zero, so a point whose bit 0 stays unset counts as shaded.
    std::vector<uint8_t> lit(grid.samples.size(), 0);
    castShadows(grid, ground, azimuth, altitude, 0, lit.data(), threads);
    return lit;
}

// The points in shadow along a row or a column through the tower's middle,
// counted from its side.
struct ShadowRun {
    int before;  // on the side of lower columns (or rows)
    int after;
};
ShadowRun shadowRunOf(const PixelGrid& grid, const std::vector<uint8_t>& lit, bool alongRow) {
    // Integer division gives 23, a row and column that cross the tower.
    const int32_t middle = (kTowerLow + kTowerHigh) / 2;
    const auto shaded = [&](int32_t k) {
        const size_t index = alongRow ? grid.indexOf(middle, k) : grid.indexOf(k, middle);
        return (lit[index] & 1) == 0;
    };
    // Counts outwards from the points touching the tower, 19 and 28, and stops at the first lit
    // one, so a shaded point beyond a gap is not counted. The edge test must come first, as it
    // keeps the index inside the grid.
    ShadowRun run{0, 0};
    while (kTowerLow - 1 - run.before >= 0 && shaded(kTowerLow - 1 - run.before)) ++run.before;
    const int32_t end = alongRow ? grid.width : grid.height;
    while (kTowerHigh + 1 + run.after < end && shaded(kTowerHigh + 1 + run.after)) ++run.after;
    return run;
}

}  // namespace

TEST(CastShadows, ATowerCastsAShadowAsLongAsItsHeightOverTheAltitudesTangent) {
    const PixelGrid tower = towerGrid();
    struct Case {
        double azimuth, altitude;
        GroundProportions ground;
        bool alongRow;
        double expectedBefore, expectedAfter;
    };
    const double tan30 = std::tan(30 * std::acos(-1.0) / 180);
    const Case cases[] = {
        // From the west at 45 degrees, 1 m pixels: 10 m to the east.
        {270, 45, {1, 1, 1}, true, 0, 10},
        {270, 30, {1, 1, 1}, true, 0, 10 / tan30},
        {90, 45, {1, 1, 1}, true, 10, 0},
        // From the south, the grid's bottom, and the north.
        {180, 45, {1, 1, 1}, false, 0, 10},
        {0, 30, {1, 1, 1}, false, 10 / tan30, 0},
        // Pixels 2 m across: half as many columns; heights in feet.
        {270, 45, {2, 1, 1}, true, 0, 5},
        {270, 45, {1, 1, 0.3048}, true, 0, 3.048},
        // Straight above, nothing.
        {270, 90, {1, 1, 1}, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "azimuth " << c.azimuth << ", altitude " << c.altitude << ", column "
                                        << c.ground.column << ", level " << c.ground.level);
        const ShadowRun run = shadowRunOf(tower, shadowsOf(tower, c.ground, c.azimuth, c.altitude), c.alongRow);
        // Runs are whole points while the expected lengths are not: 17.32 accepts 17 or 18, and
        // 3.048 accepts 3 or 4.
        EXPECT_NEAR(run.before, c.expectedBefore, 1.0);
        EXPECT_NEAR(run.after, c.expectedAfter, 1.0);
    }
}

TEST(CastShadows, ShadowsFallOnlyBehindTheTowerAndAreTheSameOnAnyNumberOfThreads) {
    const PixelGrid tower = towerGrid();
    for (double azimuth : {0.0, 30.0, 135.0, 200.0, 315.0}) {
        SCOPED_TRACE(azimuth);
        const std::vector<uint8_t> lit = shadowsOf(tower, {1, 1, 1}, azimuth, 40, 1);
        // Compares whole bytes from one thread and from seven, so a difference in any bit fails,
        // not just in bit 0.
        EXPECT_EQ(lit, shadowsOf(tower, {1, 1, 1}, azimuth, 40, 7));
        const double pi = std::acos(-1.0);
        const double east = std::sin(azimuth * pi / 180), north = std::cos(azimuth * pi / 180);
        // At 40 degrees a height of 10 reaches about 11.9 points.
        const double reach = kTowerHeight / std::tan(40 * pi / 180);
        // This asks only that each shaded point has a cause; that shadows are long enough is left
        // to the test above.
        for (int32_t i = 0; i < tower.height; ++i)
            for (int32_t j = 0; j < tower.width; ++j) {
                if ((lit[tower.indexOf(i, j)] & 1) != 0) continue;
                // A shaded point has a point of the tower towards the light
                // within reach, off the straight line to it by at most a
                // point: each of the two strays up to half a point from the
                // line they share.
                bool behind = false;
                for (int32_t ti = kTowerLow; ti <= kTowerHigh; ++ti)
                    for (int32_t tj = kTowerLow; tj <= kTowerHigh; ++tj) {
                        const double x = tj - j, y = ti - i;
                        // East and north form a unit vector towards the light, so these are the
                        // distances along and across the ray. At azimuth 0 they become y and |x|:
                        // the tower must lie in higher rows, at most one column aside.
                        const double towards = x * east + y * north, across = std::abs(x * north - y * east);
                        behind = behind || (towards > 0 && towards < reach && across <= 1 + 1e-9);
                    }
                EXPECT_TRUE(behind) << i << ", " << j;
            }
    }
}

TEST(GroundLines, EveryPointLiesOnExactlyOneLine) {
    for (double azimuth : {0.0, 10.0, 45.0, 100.0, 181.0, 260.0, 333.0})
        for (const GroundProportions ground : {GroundProportions{1, 1, 1}, GroundProportions{3, 1, 1}}) {
            SCOPED_TRACE(testing::Message() << azimuth << ", " << ground.column);
            const GroundLines lines(23, 17, azimuth, ground);
            std::vector<int> seen(23 * 17, 0);
            // Starting at -1 lets a line's first step be 0. After that, each step must exceed the
            // one before on the same line.
            std::vector<int32_t> last(static_cast<size_t>(lines.count()), -1);
            // Together or one by one, the lines are the same.
            lines.walk(0, lines.count(), [&](int32_t k, size_t index, int32_t step) {
                ++seen[index];
                EXPECT_GT(step, last[static_cast<size_t>(k)]);
                last[static_cast<size_t>(k)] = step;
            });
            for (int count : seen) EXPECT_EQ(count, 1);
            // Takes away one visit per point, so a count returns to 0 only if the single-line
            // walks also met that point exactly once.
            for (int32_t k = 0; k < lines.count(); ++k)
                lines.walk(k, k + 1, [&](int32_t, size_t index, int32_t) { --seen[index]; });
            for (int count : seen) EXPECT_EQ(count, 0);
        }
}

TEST(SkyView, OpenFlatGroundSeesTheWholeSkyExactly) {
    const PixelGrid flat = elevationGrid(40, 30, [](int32_t, int32_t) { return 17.25; });
    std::vector<float> sky(flat.samples.size());
    // The radius is in ground units: 300 spans 10 columns of 30.
    skyView(flat, {30, 30, 2}, 300, 16, sky.data(), 4);
    // Equal heights give slopes of exactly zero, so no tolerance is needed.
    for (float share : sky) EXPECT_EQ(share, 1.0f);
}

TEST(SkyView, AValleysFloorSeesLessSkyThanItsRimsAndSymmetricValleysAreSymmetric) {
    // A V running north to south and one running east to west, each the
    // other's turn: floors at column (or row) 20.
    const PixelGrid northSouth = elevationGrid(41, 30, [](int32_t, int32_t j) { return 2.0 * std::abs(j - 20); });
    const PixelGrid eastWest = elevationGrid(30, 41, [](int32_t i, int32_t) { return 2.0 * std::abs(i - 20); });
    std::vector<float> across(northSouth.samples.size()), along(eastWest.samples.size());
    skyView(northSouth, {1, 1, 1}, 15, 16, across.data(), 3);
    skyView(eastWest, {1, 1, 1}, 15, 16, along.data(), 3);
    // Serves as the row in one valley and as the column in the other, halfway along the floor in
    // both.
    const int32_t row = 15;
    EXPECT_LT(across[northSouth.indexOf(row, 20)], across[northSouth.indexOf(row, 30)]);
    EXPECT_LT(across[northSouth.indexOf(row, 30)], across[northSouth.indexOf(row, 40)]);
    // Straight across, both walls rise at slope 2, and each hides 2 / sqrt(5), about 0.89, of its
    // direction.
    EXPECT_LT(across[northSouth.indexOf(row, 20)], 0.5f);
    for (int32_t d = 1; d <= 20; ++d) {
        SCOPED_TRACE(d);
        EXPECT_NEAR(across[northSouth.indexOf(row, 20 - d)], across[northSouth.indexOf(row, 20 + d)], 1e-6);
        EXPECT_NEAR(along[eastWest.indexOf(20 - d, row)], along[eastWest.indexOf(20 + d, row)], 1e-6);
        EXPECT_NEAR(along[eastWest.indexOf(20 + d, row)], across[northSouth.indexOf(row, 20 + d)], 1e-6);
    }
}

TEST(SkyView, HorizonsAreThoseOfEveryPointWithinTheRadius) {
    // Rough ground, against the horizon found by looking at every point
    // before each along the same lines.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> height(0, 12);
    PixelGrid rough = elevationGrid(37, 29, [&](int32_t, int32_t) { return height(random); });
    // A point without a height must neither hide sky from others nor lose any itself.
    rough.fineHeights[rough.indexOf(9, 9)] = NAN;
    const GroundProportions ground{1.5, 1, 0.7};
    // The last radius exceeds the whole grid, so there every earlier point on the line counts.
    for (double radius : {4.0, 11.0, 1000.0}) {
        SCOPED_TRACE(radius);
        std::vector<float> sky(rough.samples.size());
        skyView(rough, ground, radius, 8, sky.data(), 5);
        std::vector<double> sines(rough.samples.size(), 0);
        for (int d = 0; d < 8; ++d) {
            // Four sets of lines, 45 degrees apart, serve eight directions, each set being used
            // once forwards and once backwards.
            const GroundLines lines(rough.width, rough.height, 45.0 * (d % 4), ground);
            for (int32_t k = 0; k < lines.count(); ++k) {
                std::vector<size_t> indices;
                std::vector<double> s;
                lines.walk(k, k + 1, [&](int32_t, size_t index, int32_t step) {
                    indices.push_back(index);
                    s.push_back(step * lines.spacing());
                });
                // Both lists turn together, so that "before" means the other side while each index
                // keeps its distance.
                if (d >= 4) std::reverse(indices.begin(), indices.end()), std::reverse(s.begin(), s.end());
                for (size_t p = 0; p < indices.size(); ++p) {
                    // Starting at 0 keeps the horizon from dropping below level: lower ground, a
                    // missing height or the first point of a line leaves the full sky.
                    double best = 0;
                    const double zp = rough.fineHeights[indices[p]] * ground.level;
                    for (size_t q = 0; q < p; ++q) {
                        const double distance = std::abs(s[p] - s[q]);
                        const double zq = rough.fineHeights[indices[q]] * ground.level;
                        if (distance <= radius && !std::isnan(zq) && !std::isnan(zp))
                            best = std::max(best, (zq - zp) / distance);
                    }
                    // Turns the slope into the sine of its angle: slope 1 gives about 0.707.
                    sines[indices[p]] += best / std::sqrt(1 + best * best);
                }
            }
        }
        // The expected share is one minus the mean sine over the eight directions.
        for (size_t k = 0; k < sky.size(); ++k) EXPECT_NEAR(sky[k], 1 - sines[k] / 8, 1e-5) << k;
    }
}
