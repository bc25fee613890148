// The real binary on rasters larger than the grid: the map view draws their
// tiles at full detail.
#include <gtest/gtest.h>

#include "support/fixtures.h"
#include "support/png_file.h"
#include "support/raster_files.h"
#include "support/viewer_fixture.h"
#include "support/viewer_process.h"

namespace {

using namespace std::chrono_literals;

// 134,348,800 samples, just over the grid's limit: read at 1/2 into the grid.
constexpr int32_t kWidth = 16384, kHeight = 8200;

// A sparse tiled GeoTIFF whose samples are 0 but in a patch of 2048 x 2048
// at its centre, written by patch(row, column).
std::string writeBig(const TempDir& dir, const std::string& name, std::function<double(int32_t, int32_t)> patch) {
    RasterImage image;
    image.width = kWidth;
    image.height = kHeight;
    image.type = RasterImage::Type::Int16;
    image.crs = "EPSG:32631";
    image.geoTransform = std::array<double, 6>{500000, 1, 0, 5000000, 0, -1};
    if (patch) {
        image.value = [patch](int, int32_t i, int32_t j) { return patch(i, j); };
        image.writtenWindow = std::array<int32_t, 4>{kWidth / 2 - 1024, kHeight / 2 - 1024, 2048, 2048};
    }
    return writeRasterFile(dir, name, "GTiff", image, {"TILED=YES", "SPARSE_OK=TRUE", "COMPRESS=DEFLATE"});
}

std::string presses(char key, int count) { return std::string(static_cast<size_t>(count), key); }

const uint8_t* pixel(const PngPixels& png, int x, int y) { return &png.rgb[3 * (size_t(y) * size_t(png.width) + size_t(x))]; }

TEST(BigRaster, TheMapViewShowsDetailThatTheReducedGridLeavesOut) {
    TempDir dir;
    // A one-sample checkerboard, and in its corner a sample that the
    // reduced read takes, which sets the heights' range.
    const std::string path = writeBig(dir, "checks.tif", [](int32_t i, int32_t j) {
        if (i == kHeight / 2 - 1023 && j == kWidth / 2 - 1023) return 600.0;
        return (i + j) % 2 ? 560.0 : 440.0;
    });
    // Every other sample of every other row: the checkerboard reads flat.
    const PixelGrid reduced = loadedGrid(path);
    ASSERT_EQ(reduced.width, kWidth / 2);
    const double centre = reduced.heightAt(reduced.height / 2, reduced.width / 2);
    for (int32_t di = -10; di <= 10; ++di)
        for (int32_t dj = -10; dj <= 10; ++dj)
            ASSERT_EQ(reduced.heightAt(reduced.height / 2 + di, reduced.width / 2 + dj), centre);
    // Zoomed in on the centre, flat enough to see every sample, plain.
    const std::string out = dir.path("zoomed.png");
    const auto run = runWithoutDisplay({"--output", out, "--keys", presses('+', 52) + presses('l', 60), path});
    EXPECT_EQ(run->waitForExit(0s), 0) << run->standardError();
    EXPECT_EQ(run->standardError(), "reliefscope: " + path +
                                        ": 16384 x 8200, full detail in the map view (the turning view shows it at "
                                        "1/2)\nreliefscope: " + path + ": heights 0 to 600 m, pixel 2 x 2 m\n");
    const PngPixels png = readPng(out);
    ASSERT_EQ(png.width, 640);
    // Across the window's middle row, the checks alternate.
    int changes = 0;
    for (int x = 200; x < 440; ++x) changes += pixel(png, x, 320)[0] != pixel(png, x + 1, 320)[0];
    EXPECT_GT(changes, 60);
}

TEST(BigRaster, AFlatRasterSeenTiltedHasNoGapInsideItsOutline) {
    TempDir dir;
    const std::string path = writeBig(dir, "flat.tif", nullptr);
    const struct {
        std::string keys;
        int frames;
    } views[] = {{"", 1}, {presses('+', 10), 1}, {presses('+', 30), 1}, {"8", 20}, {presses('+', 20) + "8", 25}};
    int count = 0;
    for (const auto& view : views) {
        SCOPED_TRACE(view.keys);
        const std::string out = dir.path("flat" + std::to_string(count++) + ".png");
        const auto run =
            runWithoutDisplay({"--output", out, "--frames", std::to_string(view.frames), "--keys", view.keys, path});
        EXPECT_EQ(run->waitForExit(0s), 0) << run->standardError();
        const PngPixels png = readPng(out);
        ASSERT_EQ(png.width, 640);
        size_t covered = 0, gaps = 0;
        for (int y = 0; y < png.height; ++y) {
            int first = -1, last = -1;
            for (int x = 0; x < png.width; ++x)
                if (pixel(png, x, y)[0] != 0) last = x, first = first < 0 ? x : first;
            for (int x = first; first >= 0 && x <= last; ++x) {
                ++covered;
                gaps += pixel(png, x, y)[0] == 0;
            }
        }
        EXPECT_GT(covered, 10000u);
        EXPECT_EQ(gaps, 0u);
    }
}

// The window draws the tiles as they come and answers keys meanwhile; once
// they are in, zoomed in, it shows what the reduced grid cannot.
TEST_F(ViewerTest, TheWindowStreamsTheTilesOfABigRaster) {
    const std::string path = writeBig(dir, "window.tif", [](int32_t i, int32_t j) {
        if (i == kHeight / 2 - 1023 && j == kWidth / 2 - 1023) return 600.0;
        return (i + j) % 2 ? 560.0 : 440.0;
    });
    start({path});
    const XClient::Picture fitted = settledPicture();
    const XClient::Picture zoomed = pictureChangedBy(
        [&] {
            for (int k = 0; k < 52; ++k) x.typeKey(window, "KP_Add");
            for (int k = 0; k < 60; ++k) x.typeKey(window, "l");
        },
        fitted);
    int changes = 0;
    const auto red = [&](int px, int py) { return zoomed.rgb[3 * (size_t(py) * size_t(zoomed.width) + size_t(px))]; };
    for (int px = 200; px < 440; ++px) changes += red(px, 320) != red(px + 1, 320);
    EXPECT_GT(changes, 60);
    expectAnsweringUntilEscape();
}

TEST(BigRaster, ARasterOneSampleHighAndAHundredMillionLongOpens) {
    TempDir dir;
    RasterImage line;
    line.width = 100000000;
    line.height = 1;
    line.type = RasterImage::Type::Int16;
    line.geoTransform = std::array<double, 6>{0, 1, 0, 1, 0, -1};
    const std::string path = writeRasterFile(dir, "line.tif", "GTiff", line, {"SPARSE_OK=TRUE"});
    const std::string out = dir.path("line.png");
    const auto run = runWithoutDisplay({"--output", out, path});
    EXPECT_EQ(run->waitForExit(0s), 0) << run->standardError();
    EXPECT_EQ(run->standardError().rfind("reliefscope: " + path + ": 100000000 x 1, full detail in the map view", 0), 0u)
        << run->standardError();
    EXPECT_EQ(readPng(out).width, 640);
}

}  // namespace
