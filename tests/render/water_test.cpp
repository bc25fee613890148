// The water level: points below it stand at it, cells wholly below it are
// flat and water blue, lit as flat ground, and everything above it is as it
// was.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "render/cell_arrays.h"
#include "render/cell_geometry.h"
#include "render/frame_walk.h"
#include "render/height_colours.h"
#include "support/fixtures.h"

namespace {

// An elevation model of hills and hollows whose fine heights run from 0 to
// 255, in metres from 1000 to 3550, in colours of every kind.
PixelGrid hillsAndHollows() {
    PixelGrid grid = noisyGrid(23, 19, 5);
    grid.fineHeights.resize(grid.samples.size());
    for (int32_t i = 0; i < grid.height; ++i)
        for (int32_t j = 0; j < grid.width; ++j)
            grid.fineHeights[grid.indexOf(i, j)] = static_cast<float>(127.5 + 127.5 * std::sin(i / 2.0) * std::cos(j / 3.0));
    grid.elevation = ElevationRange{1000, 3550, "m", true};
    return grid;
}

CellArrays arraysOf(const CellSource& source) {
    const FrameWalk walk = frameWalkOf(source);
    return buildCellArrays(source, cellLayoutOf(source, walk, 2), 2);
}

TEST(Water, CellsBelowTheLevelAreFlatAndBlueAndTheRestAsBefore) {
    const PixelGrid grid = hillsAndHollows();
    struct Case {
        const char* name;
        int32_t step;
        bool shaded;
    };
    const Case cases[] = {{"plain", 1, false}, {"shaded", 1, true}, {"coarser", 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CellSource dry;
        dry.primaryGrid = &grid;
        dry.cellsPerUnit = 16;
        dry.step = c.step;
        dry.shaded = c.shaded;
        CellSource wet = dry;
        wet.water = WaterLevel{true, 2275};  // fine height 127.5
        const double level = 127.5;
        const CellArrays without = arraysOf(dry), with = arraysOf(wet);
        ASSERT_EQ(with.positions.size(), without.positions.size());
        const int32_t s = c.step;
        const auto height = [&](int32_t i, int32_t j) { return grid.heightAt(i, j); };
        const auto at = [&](int32_t row, int32_t column) { return 3 * with.firstPointOf(row) + 3 * column; };
        size_t waterCells = 0, dryCells = 0;
        for (int32_t row = 0; row <= with.rows; ++row)
            for (int32_t column = 0; column <= with.columns; ++column) {
                const size_t k = at(row, column);
                const double h = std::max(height(row * s, column * s), level);
                EXPECT_FLOAT_EQ(with.positions[k + 2], static_cast<float>((255 - h) / (16 * 16.0)));
            }
        // A point carries the colour of the cell whose corner B it is.
        for (int32_t row = 0; row < with.rows; ++row)
            for (int32_t column = 0; column < with.columns; ++column) {
                const int32_t r = row * s, cc = column * s;
                const bool under = height(r, cc) < level && height(r + s, cc) < level && height(r, cc + s) < level &&
                                   height(r + s, cc + s) < level;
                const bool above = height(r, cc) >= level && height(r + s, cc) >= level &&
                                   height(r, cc + s) >= level && height(r + s, cc + s) >= level;
                const size_t k = at(row + 1, column);
                if (under) {
                    ++waterCells;
                    // Flat ground under the starting light keeps its colour.
                    EXPECT_FLOAT_EQ(with.colours[k], kWaterSample.r / 255.0f);
                    EXPECT_FLOAT_EQ(with.colours[k + 1], kWaterSample.g / 255.0f);
                    EXPECT_FLOAT_EQ(with.colours[k + 2], kWaterSample.b / 255.0f);
                } else if (above) {
                    ++dryCells;
                    for (int n = 0; n < 3; ++n) EXPECT_EQ(with.colours[k + n], without.colours[k + n]);
                }
            }
        EXPECT_GT(waterCells, 3u);
        EXPECT_GT(dryCells, 3u);
    }
}

TEST(Water, PointsWithoutDataStayWithoutAndTheLevelFollowsTheHeightsUnit) {
    PixelGrid grid = hillsAndHollows();
    grid.fineHeights[grid.indexOf(3, 4)] = std::nanf("");
    CellSource wet;
    wet.primaryGrid = &grid;
    wet.water = WaterLevel{true, 3550};
    EXPECT_TRUE(std::isnan(drawnHeight(wet, grid, 3, 4)));
    EXPECT_EQ(drawnHeight(wet, grid, 5, 5), 255);
    wet.water.level = 1000;
    EXPECT_EQ(drawnHeight(wet, grid, 5, 5), grid.heightAt(5, 5));
    // A picture's heights are its levels 0..255.
    const PixelGrid picture = solidGrid(4, 4, 30, 30, 30);
    CellSource pool;
    pool.primaryGrid = &picture;
    pool.water = WaterLevel{true, 40};
    EXPECT_EQ(drawnHeight(pool, picture, 1, 1), 40);
    EXPECT_EQ(HeightColours(pool).cellSample(0, 0).b, kWaterSample.b);
}

}  // namespace
