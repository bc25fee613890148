// The ground asked through the real binary's window, with real X events:
// the read-out under the pointer.
#include <cmath>

#include <gtest/gtest.h>

#include "support/fixtures.h"
#include "support/raster_files.h"
#include "support/viewer_fixture.h"

namespace {

// A cone in UTM zone 32, which opens in the map view, still.
std::string writeCone(const TempDir& dir) {
    RasterImage image = bandOf(64, 64, RasterImage::Type::Float32,
                               [](int32_t i, int32_t j) { return 500 - 5 * std::hypot(i - 32.0, j - 32.0); });
    image.crs = "EPSG:32632";
    image.geoTransform = std::array<double, 6>{400000, 30, 0, 5000000, 0, -30};
    return writeRasterFile(dir, "cone.tif", "GTiff", image);
}

// How many pixels of the bottom rows differ between two pictures.
size_t changedAtTheBottom(const XClient::Picture& a, const XClient::Picture& b, int rows) {
    size_t changed = 0;
    for (int y = a.height - rows; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (!std::equal(a.at(x, y), a.at(x, y) + 3, b.at(x, y))) ++changed;
    return changed;
}

TEST_F(ViewerTest, TheReadOutFollowsThePointerOverTheReliefAndKeyIHidesIt) {
    TempDir dir;
    start({"--probe", writeCone(dir)});
    x.movePointer(window, 2, 2);
    const XClient::Picture background = settledPicture();
    // Over the relief, a strip with a line of text along the bottom; the
    // rest of the window as it was.
    x.movePointer(window, 320, 330);
    ASSERT_TRUE(changesFrom(background));
    const XClient::Picture over = settledPicture();
    EXPECT_GT(changedAtTheBottom(background, over, 20), 200u);
    EXPECT_EQ(changedAtTheBottom(background, over, 640) - changedAtTheBottom(background, over, 20), 0u);
    // Over the background nothing, the frame as it was.
    x.movePointer(window, 2, 2);
    ASSERT_TRUE(changesFrom(over));
    EXPECT_EQ(settledPicture().rgb, background.rgb);
    // Hidden, the pointer over the relief changes nothing.
    x.typeKey(window, "i");
    x.movePointer(window, 320, 330);
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(settledPicture().rgb, background.rgb);
    x.typeKey(window, "Escape");
    EXPECT_EQ(viewer->waitForExit(20s), 0);
}

}  // namespace
