// The ground asked through the real binary's window, with real X events:
// the read-out under the pointer, the points clicked and the measure
// between them.
#include <cmath>
#include <regex>

#include <gtest/gtest.h>

#include "support/fixtures.h"
#include "support/gdal_samples.h"
#include "support/raster_files.h"
#include "support/viewer_fixture.h"

namespace {

// A cone in UTM zone 32, which opens in the map view, still.
std::string writeCone(const TempDir& dir, int32_t side = 64) {
    const double middle = side / 2, slope = 5.0 * 64 / side;
    RasterImage image = bandOf(side, side, RasterImage::Type::Float32, [=](int32_t i, int32_t j) {
        return 500 - slope * std::hypot(i - middle, j - middle);
    });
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

size_t pixelsOf(const XClient::Picture& picture, std::array<uint8_t, 3> colour) {
    size_t count = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (std::equal(picture.at(x, y), picture.at(x, y) + 3, colour.begin())) ++count;
    return count;
}

constexpr std::array<uint8_t, 3> kMagenta{255, 51, 255};
constexpr std::array<uint8_t, 3> kContourBrown{60, 35, 15};
constexpr std::array<uint8_t, 3> kProfileYellow{255, 219, 61};

// The numbers of the last line of out that matches pattern.
std::vector<double> lastMatch(const std::string& out, const std::string& pattern) {
    const std::regex line(pattern);
    std::vector<double> numbers;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it) {
        numbers.clear();
        for (size_t k = 1; k < it->size(); ++k) numbers.push_back(std::stod((*it)[k].str()));
    }
    return numbers;
}

const std::string kPointLine =
    R"(reliefscope: point (\d+), (\d+): ([\d.]+) ([\d.]+) EPSG:32632, ([\d.]+) N ([\d.]+) E, ([-\d.]+) m\n)";

TEST_F(ViewerTest, TwoClicksTellTheirPointsAndMeasureBetweenThemAndXClearsTheMeasure) {
    TempDir dir;
    const std::string cone = writeCone(dir);
    const GdalBand band = readGdalBand(cone);
    start({cone});
    const XClient::Picture before = settledPicture();
    x.pressButton(window, 1, 240, 300);
    x.releaseButton(window, 1, 240, 300);
    ASSERT_TRUE(viewer->waitForOutput("reliefscope: point ", 10s)) << viewer->standardOutput();
    x.pressButton(window, 1, 420, 380);
    x.releaseButton(window, 1, 420, 380);
    ASSERT_TRUE(viewer->waitForOutput("reliefscope: A to B: ", 10s)) << viewer->standardOutput();
    const std::string out = viewer->standardOutput();
    const std::vector<double> b = lastMatch(out, kPointLine);
    const std::vector<double> a = lastMatch(out.substr(0, out.rfind("reliefscope: point ")), kPointLine);
    ASSERT_EQ(a.size(), 7u) << out;
    ASSERT_EQ(b.size(), 7u) << out;
    // Each point's place and height as GDAL has them.
    for (const auto& point : {a, b}) {
        const auto centre = band.centreOf(point[0], point[1]);
        EXPECT_NEAR(point[2], centre[0], 0.006);
        EXPECT_NEAR(point[3], centre[1], 0.006);
        EXPECT_NEAR(point[6], band.at(int(point[0]), int(point[1])), 0.006);
    }
    // The pointer went right and down: so do the points.
    EXPECT_GT(b[0], a[0]);
    EXPECT_GT(b[1], a[1]);
    const std::vector<double> measure =
        lastMatch(out, R"(reliefscope: A to B: ground ([\d.]+) m, surface ([\d.]+) m, rise ([-+\d.]+) m, grade ([-\d.]+) %\n)");
    ASSERT_EQ(measure.size(), 4u) << out;
    const double ground = 30 * std::hypot(b[0] - a[0], b[1] - a[1]), rise = b[6] - a[6];
    EXPECT_NEAR(measure[0], ground, 0.051);
    EXPECT_GE(measure[1], measure[0]);
    EXPECT_NEAR(measure[2], rise, 0.051);
    EXPECT_NEAR(measure[3], 100 * rise / ground, 0.051);
    // The segment is drawn on the relief; g shows its profile along the
    // bottom and hides it again; x takes the measure away.
    const XClient::Picture measured = settledPicture();
    EXPECT_GT(pixelsOf(measured, kMagenta), 50u);
    EXPECT_EQ(pixelsOf(before, kMagenta), 0u);
    const XClient::Picture profiled = pictureChangedBy("g", measured);
    EXPECT_GT(pixelsOf(profiled, kProfileYellow), 100u);
    EXPECT_EQ(pictureChangedBy("g", profiled).rgb, measured.rgb);
    x.typeKey(window, "x");
    ASSERT_TRUE(changesFrom(measured));
    EXPECT_EQ(settledPicture().rgb, before.rgb);
    // A drag marks nothing; a click on the background neither.
    const size_t told = out.size();
    x.drag(window, 1, 300, 300, 330, 310);
    x.pressButton(window, 1, 3, 3);
    x.releaseButton(window, 1, 3, 3);
    ASSERT_TRUE(viewer->waitForOutput("relacher en 3, 3", 10s));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(viewer->standardOutput().find("reliefscope: point ", told), std::string::npos) << viewer->standardOutput();
    x.typeKey(window, "Escape");
    EXPECT_EQ(viewer->waitForExit(20s), 0);
}

TEST_F(ViewerTest, KeyNDrawsContourLinesAndTakesThemAwayAgain) {
    TempDir dir;
    // Fitted, its cells less than a pixel: the map view draws a coarser
    // level of it.
    start({writeCone(dir, 1024)});
    const XClient::Picture before = settledPicture();
    EXPECT_EQ(pixelsOf(before, kContourBrown), 0u);
    const XClient::Picture lines = pictureChangedBy("n", before);
    EXPECT_GT(pixelsOf(lines, kContourBrown), 500u);
    EXPECT_EQ(pictureChangedBy("n", lines).rgb, before.rgb);
    // Zoomed out, a level coarser still: the lines lie on it.
    const XClient::Picture far = pictureChangedBy("minus", before);
    const XClient::Picture farLines = pictureChangedBy("n", far);
    EXPECT_GT(pixelsOf(farLines, kContourBrown), 200u);
    EXPECT_EQ(pictureChangedBy("n", farLines).rgb, far.rgb);
    x.typeKey(window, "Escape");
    EXPECT_EQ(viewer->waitForExit(20s), 0);
}

TEST_F(ViewerTest, ContoursAtTheStartTakeTheirInterval) {
    TempDir dir;
    const std::string cone = writeCone(dir);
    start({"--contours", "100", cone});
    // 100 m over 274 to 500 m: two circles, fewer lines than the default.
    const size_t fewPixels = pixelsOf(settledPicture(), kContourBrown);
    EXPECT_GT(fewPixels, 50u);
    x.typeKey(window, "Escape");
    EXPECT_EQ(viewer->waitForExit(20s), 0);
    start({"--contours", cone});
    EXPECT_GT(pixelsOf(settledPicture(), kContourBrown), 2 * fewPixels);
    x.typeKey(window, "Escape");
    EXPECT_EQ(viewer->waitForExit(20s), 0);
}

TEST_F(ViewerTest, ADoubleClickBringsThePointToTheMiddleAndMarksNothing) {
    TempDir dir;
    // Seen straight down, the point the view turns about is in the middle
    // of the window whatever its height.
    start({"--plan", writeCone(dir)});
    settledPicture();
    // As a hand clicks: 50 ms down, 50 ms apart.
    const auto click = [&](int px, int py) {
        x.pressButton(window, 1, px, py);
        std::this_thread::sleep_for(50ms);
        x.releaseButton(window, 1, px, py);
        std::this_thread::sleep_for(50ms);
    };
    click(200, 250);
    ASSERT_TRUE(viewer->waitForOutput("reliefscope: point ", 10s));
    const std::vector<double> clicked = lastMatch(viewer->standardOutput(), kPointLine);
    ASSERT_EQ(clicked.size(), 7u);
    x.typeKey(window, "x");
    const XClient::Picture before = settledPicture();
    click(200, 250);
    click(200, 250);
    ASSERT_TRUE(changesFrom(before));
    settledPicture();
    const size_t told = viewer->standardOutput().size();
    click(320, 320);
    ASSERT_TRUE(viewer->waitForOutput("relacher en 320, 320", 10s));
    for (int k = 0; k < 100 && viewer->standardOutput().find("reliefscope: point ", told) == std::string::npos; ++k)
        std::this_thread::sleep_for(50ms);
    const std::string after = viewer->standardOutput().substr(told);
    const std::vector<double> middle = lastMatch(after, kPointLine);
    ASSERT_EQ(middle.size(), 7u) << after;
    EXPECT_LE(std::abs(middle[0] - clicked[0]), 1) << after;
    EXPECT_LE(std::abs(middle[1] - clicked[1]), 1) << after;
    // The double-click marked nothing: the click in the middle is A, alone.
    EXPECT_EQ(after.find("A to B"), std::string::npos) << after;
    x.typeKey(window, "Escape");
    EXPECT_EQ(viewer->waitForExit(20s), 0);
}

}  // namespace
