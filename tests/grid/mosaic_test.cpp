// Several elevation tiles read as one raster by their place on the map.
#include <cmath>

#include <sys/resource.h>

#include <gtest/gtest.h>

#include "read/load_pixel_grid.h"
#include "read/raster_mosaic.h"
#include "support/fixtures.h"
#include "support/raster_files.h"

namespace {

using Type = RasterImage::Type;

// Hills of whole metres, 30 m pixels in UTM 31N, the top-left corner at
// (left, top) pixels from the mosaic's.
RasterImage hills(int32_t width, int32_t height, int32_t left = 0, int32_t top = 0, Type type = Type::Int16) {
    // Heights depend on the position in the mosaic, i + top and j + left, so tiles cut from
    // different places agree with one raster cut whole.
    RasterImage image = bandOf(width, height, type, [=](int32_t i, int32_t j) {
        // Whole metres between 50 and 550 are held exactly by Int16 and by Float32, so a tile's
        // type does not change its heights.
        return std::lround(300 + 250 * std::sin((i + top) * 0.21) * std::cos((j + left) * 0.17));
    });
    image.crs = "EPSG:32631";
    // Rows run south, hence the minus signs: a tile with left 40 and top 20 has its corner at
    // 501200 east, 4999400 north.
    image.geoTransform = std::array<double, 6>{500000 + 30.0 * left, 30, 0, 5000000 - 30.0 * top, 0, -30};
    image.unit = "m";
    return image;
}

// The tiles' order is passed on as given, since it decides which one wins an overlap. A failed
// load is reported with the tile's path, and the caller still gets a grid back.
PixelGrid mosaicOf(const std::vector<std::string>& tiles) {
    PixelGrid grid;
    GridReduction reduction;
    LoadFailure failure;
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
    EXPECT_TRUE(loadMosaicGrid(grid, tiles, reduction, failure)) << failure.path << ": " << failure.reason;
    return grid;
}

// Compares size, height range, unit, place on the map and then each sample.
void expectSameGrid(const PixelGrid& mosaic, const PixelGrid& whole) {
    // Sizes must agree before the loop below, which indexes the mosaic's samples by the whole
    // raster's count.
    ASSERT_EQ(mosaic.width, whole.width);
    ASSERT_EQ(mosaic.height, whole.height);
    EXPECT_EQ(mosaic.elevation.low, whole.elevation.low);
    EXPECT_EQ(mosaic.elevation.high, whole.elevation.high);
    EXPECT_EQ(mosaic.elevation.unit, whole.elevation.unit);
    EXPECT_EQ(mosaic.georeferencing.transform, whole.georeferencing.transform);
    // Differences are counted and reported once, where a check for each sample could print
    // thousands of failures.
    size_t differing = 0;
    for (size_t k = 0; k < whole.samples.size(); ++k) {
        const Sample a = mosaic.samples[k], b = whole.samples[k];
        // NaN marks a point without data and is unequal even to itself, so two NaNs need their own
        // test to count as the same.
        differing += a.r != b.r || a.h != b.h || !(mosaic.fineHeights[k] == whole.fineHeights[k] ||
                                                    (std::isnan(mosaic.fineHeights[k]) && std::isnan(whole.fineHeights[k])));
    }
    EXPECT_EQ(differing, 0u);
}

// Both sets of tiles are held against one Int16 raster of 70 x 50; the four rectangles cover it
// with no gap and no overlap.
TEST(Mosaic, FourTilesCutFromOneRasterAreThatRaster) {
    TempDir dir;
    const PixelGrid whole = loadedGrid(writeRasterFile(dir, "whole.tif", "GTiff", hills(70, 50)));
    const struct {
        const char* name;
        Type type;
    } cases[] = {{"int16", Type::Int16}, {"float32", Type::Float32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The tile listed first is the bottom-right one, so the mosaic's corner has to come from
        // all the tiles and not from the first.
        std::vector<std::string> tiles;
        // Out of order, and of uneven sizes.
        for (const auto& [left, top, width, height] : std::vector<std::array<int32_t, 4>>{
                 {40, 20, 30, 30}, {0, 0, 40, 20}, {40, 0, 30, 20}, {0, 20, 40, 30}})
            tiles.push_back(writeRasterFile(dir, std::string(c.name) + std::to_string(tiles.size()) + ".tif", "GTiff",
                                            hills(width, height, left, top, c.type)));
        expectSameGrid(mosaicOf(tiles), whole);
    }
}

// Tiles a and b touch only at a corner, at row and column 20, which leaves the top-right and
// bottom-left quarters of the 40 x 40 mosaic empty but for what c covers.
TEST(Mosaic, GapsHaveNoDataAndTheLaterTileWinsWhereTheyOverlap) {
    TempDir dir;
    // Covers rows and columns 10 to 29, so it overlaps both other tiles; its 900 m is above the
    // 550 m that hills can reach.
    RasterImage high = hills(20, 20, 10, 10);
    high.value = [](int, int32_t, int32_t) { return 900.0; };
    const PixelGrid grid = mosaicOf({writeRasterFile(dir, "a.tif", "GTiff", hills(20, 20)),
                                     writeRasterFile(dir, "b.tif", "GTiff", hills(20, 20, 20, 20)),
                                     writeRasterFile(dir, "c.tif", "GTiff", high)});
    ASSERT_EQ(grid.width, 40);
    ASSERT_EQ(grid.height, 40);
    // Grid rows count from the bottom.
    const auto heightAt = [&](int32_t rowFromTopOfMap, int32_t column) {
        // Row 0 of the map is grid row 39 here, and row 39 is grid row 0.
        return grid.heightAt(grid.height - 1 - rowFromTopOfMap, column);
    };
    EXPECT_TRUE(std::isnan(heightAt(0, 39)));
    EXPECT_TRUE(std::isnan(heightAt(39, 0)));
    EXPECT_FALSE(std::isnan(heightAt(0, 0)));
    // Both a and c cover this point, and the next lies in both b and c. Level 255 is the top of
    // the range, 900 m, so c, listed last, has won.
    EXPECT_EQ(heightAt(15, 15), 255);
    EXPECT_EQ(heightAt(25, 25), 255);
    // Only b covers this point, so its own lower height shows.
    EXPECT_LT(heightAt(35, 35), 255);
    EXPECT_EQ(grid.elevation.high, 900);
}

TEST(Mosaic, ATileInAnotherSystemIsWarpedIntoTheFirstOnes) {
    TempDir dir;
    RasterImage geographic = bandOf(20, 20, Type::Float32, [](int32_t, int32_t) { return 100.0; });
    geographic.crs = "EPSG:4326";
    // Just east of the first tile, which lies from 3 E, about 45.145 N,
    // some 630 m wide.
    geographic.geoTransform = std::array<double, 6>{3.0077, 0.0004, 0, 45.149, 0, -0.0004};
    RasterImage first = hills(20, 20);
    first.geoTransform = std::array<double, 6>{500000, 30, 0, 5000000, 0, -30};
    const PixelGrid grid = mosaicOf({writeRasterFile(dir, "utm.tif", "GTiff", first),
                                     writeRasterFile(dir, "geo.tif", "GTiff", geographic)});
    // The geographic tile is 0.008 degrees wide, some 630 m or 21 pixels of 30 m at this latitude;
    // beside the first tile's 20 that makes about 41 columns.
    EXPECT_GT(grid.width, 38);
    EXPECT_LT(grid.width, 44);
    // Warped bilinearly, the flat tile stays flat, beside the first.
    size_t warped = 0;
    // The first tile fills columns 0 to 19; starting at 21 also leaves out the column at the seam.
    for (int32_t i = 0; i < grid.height; ++i)
        for (int32_t j = 21; j < grid.width; ++j)
            if (!std::isnan(grid.heightAt(i, j))) {
                ++warped;
                // Grid heights are levels and not metres, so the flat 100 m is converted by the
                // grid's own range before comparing.
                EXPECT_NEAR(grid.heightAt(i, j), grid.elevation.levelOf(100), 1e-4);
            }
    // Without this count the loop would pass even if the warped tile had left no data at all.
    EXPECT_GT(warped, 300u);
}

// Each bad tile is listed after a good one, which is placed and has a coordinate system, so the
// failure must name the second path.
TEST(Mosaic, TilesThatCannotJoinAreRefusedByName) {
    TempDir dir;
    const std::string good = writeRasterFile(dir, "good.tif", "GTiff", hills(10, 10));
    RasterImage unplaced = hills(10, 10);
    unplaced.geoTransform.reset();
    unplaced.crs.clear();
    // Lies right beside the good tile, as does the one without a system, so position gives no
    // ground for refusing either.
    RasterImage colours = hills(10, 10, 10, 0, Type::Byte);
    colours.bands = 3;
    RasterImage noSystem = hills(10, 10, 10, 0);
    noSystem.crs.clear();
    const struct {
        std::string path;
        const char* reason;
        // True where the file can be read but does not suit a mosaic, false where it cannot be
        // opened or recognized at all.
        bool tileRefused;
    } cases[] = {
        {writeRasterFile(dir, "unplaced.tif", "GTiff", unplaced),
         "has no place on the map, which a mosaic's tiles are joined by", true},
        {writeRasterFile(dir, "colours.tif", "GTiff", colours),
         "is a colour picture, not elevation: a mosaic's tiles are heights", true},
        {writeRasterFile(dir, "nosystem.tif", "GTiff", noSystem),
         "has no coordinate system, which the mosaic's first tile has", true},
        {dir.path("missing.tif"), "cannot open: No such file or directory", false},
        {dir.writeBytes("empty.tif", {}), "`empty.tif' not recognized as a supported file format.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        PixelGrid grid;
        GridReduction reduction;
        LoadFailure failure;
        EXPECT_FALSE(loadMosaicGrid(grid, {good, c.path}, reduction, failure));
        EXPECT_EQ(failure.path, c.path);
        EXPECT_EQ(failure.reason, c.reason);
        EXPECT_EQ(failure.tileRefused, c.tileRefused);
    }
}

}  // namespace

namespace {

// Far more tiles than descriptors the process may hold open at once.
TEST(Mosaic, ManyMoreTilesThanOpenFilesAllowedOpen) {
    TempDir dir;
    // 36 x 36 tiles make 1296 files, about five times the 256 descriptors allowed below, and a
    // mosaic 144 pixels a side.
    constexpr int32_t kSide = 36, kTile = 4;
    std::vector<std::string> tiles;
    for (int32_t row = 0; row < kSide; ++row)
        for (int32_t column = 0; column < kSide; ++column)
            tiles.push_back(writeRasterFile(dir, std::to_string(row) + "-" + std::to_string(column) + ".tif", "GTiff",
                                            hills(kTile, kTile, column * kTile, row * kTile)));
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    // Only the soft limit is lowered. The hard limit stays, because an unprivileged process could
    // not raise it again afterwards.
    const rlimit lowered{256, limit.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    const PixelGrid grid = mosaicOf(tiles);
    // Restored before anything is checked, so that later tests in this process run under the usual
    // limit; mosaicOf does not leave the test early when a load fails.
    setrlimit(RLIMIT_NOFILE, &limit);
    EXPECT_EQ(grid.width, kSide * kTile);
    EXPECT_EQ(grid.height, kSide * kTile);
    // The last tile's bottom-left corner is the grid's first point.
    const int32_t last = kSide * kTile - 1;
    // Grid row 0 is map row 143, and at column 0 the cosine in hills is 1, so the expected height
    // leaves it out.
    EXPECT_NEAR(grid.heightAt(0, 0), grid.elevation.levelOf(std::lround(300 + 250 * std::sin(last * 0.21))), 1e-3);
}

}  // namespace
