// Cells shaded with the shadows their light casts and the sky they see.
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "render/cell_geometry.h"
#include "render/daylight_field.h"
#include "render/relief_view.h"
#include "support/fixtures.h"

namespace {

constexpr double kFloor = 0.375;

// A square tower on flat ground, columns and rows 20 to 27: 10 m high on
// 1 m pixels, or for a picture 160 levels high.
constexpr int32_t kTowerLow = 20, kTowerHigh = 27, kMiddleRow = 24;
bool inTower(int32_t i, int32_t j) { return i >= kTowerLow && i <= kTowerHigh && j >= kTowerLow && j <= kTowerHigh; }

PixelGrid groundTower() {
    PixelGrid grid = elevationGrid(70, 50, [](int32_t i, int32_t j) { return inTower(i, j) ? 255 : 0; });
    grid.elevation = {0, 10, "m", true};
    grid.groundScale = {true, 1, 1, ""};
    return grid;
}

PixelGrid pictureTower() {
    return gridOf(70, 50, [](int32_t i, int32_t j) {
        const uint8_t level = inTower(i, j) ? 255 : 95;
        return makeSample(level, level, level);
    });
}

// The shades of a row of cells of the view, its daylight worked out.
std::vector<double> litRow(ReliefView view, int32_t row) {
    const DaylightField field = daylightFieldOf(view, 3);
    view.daylightField = &field;
    return rowShades(view, heightSource(view), row, heightSource(view).width - 1);
}

ReliefView shadowedView(const PixelGrid& grid, double azimuth, double altitude) {
    ReliefView view = startingReliefView(grid, nullptr);
    view.shaded = true;
    view.light = {azimuth, altitude, false};
    view.daylight.castShadows = true;
    return view;
}

// How long the shadow east of the tower is, in cells: the sum over the cells
// from the tower's east wall on of the share of their light taken away,
// against the same cells lit without shadows (a cell turned away from the
// light, as the wall is, counts whole); and whether any cell west of the
// tower lost light.
struct Shadow {
    double east;
    bool west;
};
Shadow shadowOf(const std::vector<double>& shades, const std::vector<double>& open) {
    Shadow shadow{0, false};
    for (size_t c = kTowerHigh; c < shades.size(); ++c)
        shadow.east += open[c] > kFloor ? 1 - (shades[c] - kFloor) / (open[c] - kFloor) : 1;
    for (size_t c = 0; c + 1 < kTowerLow; ++c) shadow.west = shadow.west || shades[c] != open[c];
    return shadow;
}

}  // namespace

TEST(DaylightShading, ATowerLitFromTheWestLeavesItsHeightInShadowToTheEastAtTheFloor) {
    const PixelGrid ground = groundTower(), picture = pictureTower();
    const double tan30 = std::tan(std::acos(-1.0) / 6);
    struct Case {
        const char* what;
        const PixelGrid& grid;
        double heightDivisor, altitude, length;
    } cases[] = {
        {"1 m pixels, 45 degrees", ground, 16, 45, 10},
        {"1 m pixels, 30 degrees", ground, 16, 30, 10 / tan30},
        {"1 m pixels, more relief drawn", ground, 8, 45, 10},
        {"a picture as drawn", picture, 16, 45, 160.0 / 16},
        {"a picture with twice the relief", picture, 8, 45, 160.0 / 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReliefView view = shadowedView(c.grid, 270, c.altitude);
        view.heightDivisor = c.heightDivisor;
        const std::vector<double> shades = litRow(view, kMiddleRow);
        ReliefView open = view;
        open.daylight.castShadows = false;
        const Shadow shadow = shadowOf(shades, litRow(open, kMiddleRow));
        EXPECT_NEAR(shadow.east, c.length, 1.0);
        EXPECT_FALSE(shadow.west);
        // The shadow keeps the floor: the cells wholly in it are at 3/8.
        EXPECT_EQ(shades[kTowerHigh + 2], kFloor);
        EXPECT_EQ(shades[static_cast<size_t>(kTowerHigh + c.length - 2)], kFloor);
    }
    // Straight above, no cell of the ground keeps only the floor.
    const std::vector<double> above = litRow(shadowedView(ground, 270, 90), kMiddleRow);
    for (size_t c = kTowerHigh + 1; c < above.size(); ++c) EXPECT_GT(above[c], kFloor) << c;
}

TEST(DaylightShading, FourLightsEachCastTheirOwnShadowsAndNoneTakesTheFloorAway) {
    const PixelGrid ground = groundTower();
    ReliefView four = shadowedView(ground, 315, 30);
    four.light.multidirectional = true;
    ReliefView plain = four;
    plain.daylight.castShadows = false;
    for (int32_t row : {5, 15, 35, 45}) {
        const std::vector<double> shaded = litRow(four, row), open = litRow(plain, row);
        for (size_t c = 0; c < shaded.size(); ++c) {
            EXPECT_LE(shaded[c], open[c]) << row << ", " << c;
            EXPECT_GE(shaded[c], kFloor) << row << ", " << c;
        }
    }
    // South-east of the tower the lights from 225 to 360 all reach over it
    // somewhere; the cells there lose some but not all of them.
    const std::vector<double> southEast = litRow(four, 18);
    EXPECT_LT(southEast[30], litRow(plain, 18)[30]);
    EXPECT_GT(southEast[30], kFloor);
}

TEST(DaylightShading, ASunBelowTheHorizonLeavesEveryCellTheFloor) {
    const PixelGrid ground = groundTower();
    ReliefView view = shadowedView(ground, 100, -4);
    for (int32_t row : {10, kMiddleRow})
        for (double shade : litRow(view, row)) EXPECT_EQ(shade, kFloor);
    view.daylight.castShadows = false;
    for (double shade : litRow(view, kMiddleRow)) EXPECT_EQ(shade, kFloor);
}

TEST(DaylightShading, SkyLightKeepsOpenFlatGroundToTheBitAndDarkensAValley) {
    PixelGrid flat = elevationGrid(30, 20, [](int32_t, int32_t) { return 80.5; });
    flat.groundScale = {true, 30, 30, ""};
    ReliefView view = startingReliefView(flat, nullptr);
    view.shaded = true;
    view.daylight.skyLight = true;
    for (double shade : litRow(view, 7)) EXPECT_EQ(shade, 1.0);

    // A V from the north-west to the south-east, so that the light falls
    // alike on both its sides.
    PixelGrid valley = elevationGrid(41, 41, [](int32_t i, int32_t j) { return 6.0 * std::abs(i - j); });
    valley.elevation = {0, 100, "m", true};
    valley.groundScale = {true, 1, 1, ""};
    ReliefView open = startingReliefView(valley, nullptr);
    open.shaded = true;
    ReliefView sky = open;
    sky.daylight = {false, true, 12};
    const std::vector<double> withSky = litRow(sky, 20), without = litRow(open, 20);
    // The floor's cells lie either side of column 20, the rims at the ends.
    EXPECT_LT(withSky[20] / without[20], withSky[35] / without[35]);
    EXPECT_LT(withSky[19] / without[19], withSky[4] / without[4]);
    for (size_t c = 0; c < withSky.size(); ++c) EXPECT_LT(withSky[c], without[c]) << c;
}
