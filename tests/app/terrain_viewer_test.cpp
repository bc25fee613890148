// The real binary on elevation models: the terrain keys and lines.
#include <cmath>

#include <gtest/gtest.h>

#include "support/raster_files.h"
#include "support/viewer_fixture.h"

namespace {

// Hills 60 x 60 pixels of 30 m, up to 600 m.
std::string writeHills(const TempDir& dir) {
    // Whole waves in both directions give slopes facing every way, so light, shadows and sky light
    // each have something to change. The heights are rounded because the band holds whole numbers.
    RasterImage image = bandOf(60, 60, RasterImage::Type::Int16, [](int32_t i, int32_t j) {
        return std::lround(300 + 300 * std::sin(i * 0.15) * std::cos(j * 0.12));
    });
    image.crs = "EPSG:32631";
    image.geoTransform = std::array<double, 6>{500000, 30, 0, 5000000, 0, -30};
    return writeRasterFile(dir, "hills.tif", "GTiff", image);
}

TEST_F(ViewerTest, TerrainKeysEachChangeThePictureAndPrintTheirLine) {
    const std::string hills = writeHills(dir);
    // Started stretched, so that the first t turns true scale on and prints its line; from a start
    // in true scale it would turn it off.
    start({"--stretched", hills});
    EXPECT_TRUE(errorBecomes("reliefscope: " + hills + ": heights 1 to 600 m, pixel 30 x 30 m\n"))
        << viewer->standardError();
    XClient::Picture before = settledPicture();
    XClient::Picture withoutLegend;
    // The keys go by their X names, bracketleft being [. The legend must come last, because
    // withoutLegend ends up as the frame before the last press.
    const struct {
        const char* key;
        const char* line;
    } presses[] = {
        {"c", "colours: terrain ramp\n"},
        {"t", "relief x1 of true scale\n"},
        {"bracketleft", "light from 300 degrees, 45 degrees up\n"},
        {"o", "shadows on\n"},
        {"u", "sky light on\n"},
        {"k", "legend shown\n"},
    };
    for (const auto& press : presses) {
        SCOPED_TRACE(press.key);
        // Keeps the frame from before this press; after the loop that is the picture without the
        // legend but with the five other changes.
        withoutLegend = before;
        const XClient::Picture after = pictureChangedBy(press.key, before);
        EXPECT_NE(after.rgb, before.rgb);
        EXPECT_TRUE(viewer->waitForOutput(press.line, 10s)) << viewer->standardOutput();
        before = after;
    }
    // Hidden again, the legend leaves the frame as it was.
    EXPECT_EQ(pictureChangedBy("k", before).rgb, withoutLegend.rgb);
    EXPECT_TRUE(viewer->waitForOutput("legend hidden\n", 10s));
}

TEST_F(ViewerTest, PicturesPairedByPixelOfDifferentSizesSaySo) {
    // Neither picture covers the other, one being wider and the other taller, so the two sizes in
    // the line cannot be mistaken for each other.
    const std::string colours = dir.writeBitmap("colours.bmp", solidGrid(30, 20, 200, 100, 50));
    const std::string heights = dir.writeBitmap("heights.bmp", solidGrid(10, 40, 90, 90, 90));
    start({colours, heights});
    EXPECT_TRUE(errorBecomes("reliefscope: " + colours +
                             ": paired pixel by pixel from the bottom-left; 30 x 20 of colours over 10 x 40 of "
                             "heights\n"))
        << viewer->standardError();
}

TEST_F(ViewerTest, ABadColourFileIsNamedWithItsLineAndEndsTheRun) {
    const std::string hills = writeHills(dir);
    const std::string ramp = dir.writeBytes("ramp.txt", {'0', ' ', '1', ' ', '2', ' ', '3', '\n', '9', ' ', '1', '\n'});
    ViewerProcess run({"--ramp", ramp, hills}, server.display());
    // The run gets a display and must still end by itself, with status 2 and nothing on standard
    // output.
    EXPECT_EQ(run.waitForExit(20s), 2);
    EXPECT_EQ(run.standardError(), "reliefscope: " + ramp + ": line 2: too few numbers, elevation R G B [A] wanted\n");
    EXPECT_EQ(run.standardOutput(), "");
}

TEST_F(ViewerTest, ReloadingAMosaicReadsEveryTileAgain) {
    // Writes a tile whose west edge lies left metres east of the first one's, with heights up to
    // 100 m above and below height.
    const auto tile = [&](const std::string& name, double left, double height) {
        RasterImage image = bandOf(20, 20, RasterImage::Type::Int16, [=](int32_t i, int32_t j) {
            return std::lround(height + 100 * std::sin(i * 0.3 + j * 0.2));
        });
        image.crs = "EPSG:32631";
        image.geoTransform = std::array<double, 6>{500000 + left, 30, 0, 5000000, 0, -30};
        return writeRasterFile(dir, name, "GTiff", image);
    };
    const std::string west = tile("west.tif", 0, 300);
    // 20 pixels of 30 m make 600 m, so this tile begins where the west one ends. Together they
    // span 300 - 100 to 400 + 100 m.
    const std::string east = tile("east.tif", 600, 400);
    start({"--mosaic", west, east});
    EXPECT_TRUE(errorBecomes("reliefscope: " + west + ": heights 200 to 500 m, pixel 30 x 30 m\n"))
        << viewer->standardError();
    const XClient::Picture before = settledPicture();
    // The second tile rewritten: the reload reads it too.
    ASSERT_EQ(std::rename(tile("new.tif", 600, 900).c_str(), east.c_str()), 0);
    pictureChangedBy("r", before);
    // Standard error is compared as a whole, so the first load's line comes again before the
    // second's. The new tile's top, 900 + 100, shows that it was read.
    const std::string twoLoads = "reliefscope: " + west + ": heights 200 to 500 m, pixel 30 x 30 m\n" +
                                 "reliefscope: " + west + ": heights 200 to 1000 m, pixel 30 x 30 m\n";
    EXPECT_TRUE(errorBecomes(twoLoads)) << viewer->standardError();
    // A tile gone: the reload says which, and the picture stays.
    ASSERT_EQ(std::remove(east.c_str()), 0);
    const XClient::Picture reloaded = settledPicture();
    // Typed directly, since a refused reload changes no picture to wait for; the error line tells
    // that it is over.
    x.typeKey(window, "r");
    EXPECT_TRUE(errorBecomes(twoLoads + "reliefscope: " + east + ": cannot open: No such file or directory\n"))
        << viewer->standardError();
    EXPECT_EQ(settledPicture().rgb, reloaded.rgb);
}

}  // namespace
