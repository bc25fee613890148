// The real binary on several elevation tiles given as one ground.
#include <cmath>

#include <gtest/gtest.h>

#include "support/fixtures.h"
#include "support/png_file.h"
#include "support/raster_files.h"
#include "support/viewer_process.h"

namespace {

using namespace std::chrono_literals;

// Hills of whole metres on 30 m pixels, the top-left corner (left, top)
// pixels from the whole raster's.
RasterImage hills(int32_t width, int32_t height, int32_t left = 0, int32_t top = 0) {
    // The offsets are added before the wave is taken, so a tile has the same height as the whole
    // raster at the same spot: column 0 of a tile with left 50 equals column 50 of the whole.
    RasterImage image = bandOf(width, height, RasterImage::Type::Int16, [=](int32_t i, int32_t j) {
        return std::lround(300 + 280 * std::sin((i + top) * 0.13) * std::cos((j + left) * 0.11));
    });
    image.crs = "EPSG:32631";
    // The corner moves with the offsets, 30 m a pixel: left 50 and top 30 give 501500, 4999100.
    image.geoTransform = std::array<double, 6>{500000 + 30.0 * left, 30, 0, 5000000 - 30.0 * top, 0, -30};
    return image;
}

class MosaicTest : public testing::Test {
protected:
    // Declared first, because the members below write into it as they are initialised, in order of
    // declaration.
    TempDir dir;
    const std::string whole = writeRasterFile(dir, "whole.tif", "GTiff", hills(90, 70));
    // The tiles meet without gap or overlap, 50 + 40 columns and 30 + 40 rows. The list does not
    // start at the top left, so each tile has to be placed by its own georeference.
    std::vector<std::string> tiles = {
        writeRasterFile(dir, "ne.tif", "GTiff", hills(40, 30, 50, 0)),
        writeRasterFile(dir, "nw.tif", "GTiff", hills(50, 30, 0, 0)),
        writeRasterFile(dir, "sw.tif", "GTiff", hills(50, 40, 0, 30)),
        writeRasterFile(dir, "se.tif", "GTiff", hills(40, 40, 50, 30)),
    };
};

TEST_F(MosaicTest, FourTilesCutFromOneRasterDrawItsFrames) {
    const std::vector<std::string> views[] = {{}, {"--shade"}, {"--ramp", "terrain", "--true-scale", "--shade"},
                                              {"--keys", "\t9999"}, {"--keys", "++++vh"}};
    int count = 0;
    for (const auto& view : views) {
        SCOPED_TRACE(testing::PrintToString(view));
        const std::string fromWhole = dir.path("whole" + std::to_string(count) + ".png");
        // The increment comes with the second name, so both pictures of a view share one number.
        const std::string fromTiles = dir.path("tiles" + std::to_string(count++) + ".png");
        std::vector<std::string> wholeArgs = {"--output", fromWhole, "--frames", "3", whole};
        std::vector<std::string> mosaicArgs = {"--output", fromTiles, "--frames", "3", "--mosaic"};
        mosaicArgs.insert(mosaicArgs.end(), tiles.begin(), tiles.end());
        for (auto* args : {&wholeArgs, &mosaicArgs}) args->insert(args->begin(), view.begin(), view.end());
        const auto a = runWithoutDisplay(wholeArgs), b = runWithoutDisplay(mosaicArgs);
        EXPECT_EQ(a->waitForExit(0s), 0) << a->standardError();
        EXPECT_EQ(b->waitForExit(0s), 0) << b->standardError();
        // The message names the first tile, but the heights are those of the joined ground: 300
        // less and plus 280.
        EXPECT_EQ(b->standardError(), "reliefscope: " + tiles.front() + ": heights 20 to 580 m, pixel 30 x 30 m\n");
        const PngPixels expected = readPng(fromWhole), drawn = readPng(fromTiles);
        ASSERT_EQ(expected.width, 640);
        // Compared inside EXPECT_TRUE so that a failure does not print both pixel buffers.
        EXPECT_TRUE(drawn.rgb == expected.rgb);
    }
}

// A tile that can be read but does not fit a mosaic ends with status 2, and one that cannot be
// opened with status 1.
TEST_F(MosaicTest, ATileThatCannotJoinEndsTheRunOnOneLineNamingIt) {
    RasterImage unplaced = hills(10, 10);
    unplaced.geoTransform.reset();
    unplaced.crs.clear();
    RasterImage colours = hills(10, 10);
    colours.type = RasterImage::Type::Byte;
    colours.bands = 3;
    const struct {
        std::string tile;
        std::string line;
        int status;
    } cases[] = {
        {writeRasterFile(dir, "unplaced.tif", "GTiff", unplaced),
         ": has no place on the map, which a mosaic's tiles are joined by", 2},
        {writeRasterFile(dir, "colours.tif", "GTiff", colours),
         ": is a colour picture, not elevation: a mosaic's tiles are heights", 2},
        {dir.path("missing.tif"), ": cannot open: No such file or directory", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tile);
        const std::string out = dir.path("never.png");
        // The bad tile stands between two good ones, so the message must pick it out rather than
        // name the first.
        const auto process = runWithoutDisplay({"--output", out, "--mosaic", tiles[0], c.tile, tiles[1]});
        EXPECT_EQ(process->waitForExit(0s), c.status);
        EXPECT_EQ(process->standardError(), "reliefscope: " + c.tile + c.line + "\n");
        EXPECT_EQ(process->standardOutput(), "");
        EXPECT_EQ(namesIn(dir.path("")).count("never.png"), 0u);
    }
}

}  // namespace
