// The read-out of the point under the pointer, in real frames drawn by the
// viewer's code in a real GL window, held against GDAL's reading of the
// raster.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "app/controls/controls.h"
#include "app/controls/ground_probe.h"
#include "app/controls/startup.h"
#include "app/viewer.h"
#include "app/workers/frame_pixels.h"
#include "render/cell_geometry.h"
#include "render/frame_context.h"
#include "render/frame_walk.h"
#include "render/map_view.h"
#include "render/relief_frame.h"
#include "support/fixtures.h"
#include "support/gdal_samples.h"
#include "support/raster_files.h"

namespace {

constexpr int kSize = 640;

// A cone on 30 m pixels in UTM zone 32, a hole of no data on its flank, or
// a plane sloping both ways.
std::string writeCone(const TempDir& dir) {
    RasterImage image = bandOf(96, 80, RasterImage::Type::Float32, [](int32_t i, int32_t j) {
        if (i >= 50 && i <= 55 && j >= 60 && j <= 66) return -9999.0;
        return 900 - 6 * std::hypot(i - 40.0, j - 48.0);
    });
    image.noData = -9999;
    image.crs = "EPSG:32632";
    image.geoTransform = std::array<double, 6>{400000, 30, 0, 5000000, 0, -30};
    return writeRasterFile(dir, "cone.tif", "GTiff", image);
}

std::string writePlane(const TempDir& dir) {
    RasterImage image =
        bandOf(70, 90, RasterImage::Type::Int16, [](int32_t i, int32_t j) { return 200 + 3 * j - 2 * i; });
    image.crs = "EPSG:4326";
    image.geoTransform = std::array<double, 6>{6.5, 0.001, 0, 45.2, 0, -0.001};
    return writeRasterFile(dir, "plane.tif", "GTiff", image);
}

struct Frame {
    Viewer viewer;
    glm::dmat3 start;
};

// Draws one frame of the viewer over path into the test's window, in the
// mode asked, after keys and a turn about the screen's vertical axis.
void drawFrameOf(Viewer& viewer, const std::string& path, ViewMode mode, const std::string& keys, double turn) {
    viewer.grids.first = loadedGrid(path);
    viewer.view = startingView(viewer.grids.first, nullptr, path);
    startViewing(viewer, mode);
    if (viewer.view.mode != mode) handleKey(viewer, '\t');
    applyKeys(viewer.view, keys);
    viewer.orientation.turnOnScreen(rotationAbout(turn, {0, 1, 0}));
    prepareFrameContext(kSize);
    viewer.probe.frameStart = viewer.orientation.matrix();
    renderFrame(viewer.view, viewer.orientation, viewer.cells);
}

// Where grid point (u, v) is drawn: under the orientation of the row of
// cells it belongs to; at the height of the point heightFrom rows below it
// and as many above, for a point with none.
FramePixel pixelOf(const Viewer& viewer, int32_t u, int32_t v, int32_t heightFrom = 0) {
    const ViewState& view = viewer.view;
    const PixelGrid& heights = heightSource(view);
    const int32_t i = rowFromTop(heights, v);
    glm::dvec3 position = pointPosition(view, heights, i, u);
    if (heightFrom)
        position.z = (pointPosition(view, heights, i - heightFrom, u).z + pointPosition(view, heights, i + heightFrom, u).z) / 2;
    glm::dmat3 under = viewer.probe.frameStart;
    if (drawsAsMap(view.mode)) {
        under = seenInMapView(under);
    } else {
        const glm::dmat3 turn = rowTurn(view.spinX, view.spinY, view.spinZ);
        const int32_t row = std::min(i / view.step, frameWalkOf(view).rows - 1);
        for (int32_t k = 0; k < row; ++k) under *= turn;
    }
    const glm::dvec3 seen = under * position;
    FramePixel pixel;
    pixel.width = pixel.height = kSize;
    pixel.x = static_cast<int>(std::floor((seen.x + 1) / 2 * kSize));
    pixel.y = static_cast<int>(std::floor((1 - seen.y) / 2 * kSize));
    pixel.depth = readFrameDepth(pixel.x, pixel.y, kSize);
    return pixel;
}

struct Case {
    const char* name;
    bool cone;
    ViewMode mode;
    const char* keys;
    double turn;
};

TEST(GroundProbe, ThePointUnderThePointerIsTheOneDrawnThereInEitherViewAtAnyAttitude) {
    TempDir dir;
    const std::string cone = writeCone(dir), plane = writePlane(dir);
    const GdalBand coneBand = readGdalBand(cone), planeBand = readGdalBand(plane);
    const Case cases[] = {
        {"map view, fitted", true, ViewMode::Map, "", 0},
        {"map view, more relief, turned", true, ViewMode::Map, "ppp", 35},
        {"map view of the plane, zoomed out", false, ViewMode::Map, "---", -20},
        {"turning view", true, ViewMode::Turning, "", 0},
        {"turning view, spun about x and y, coarser", true, ViewMode::Turning, "8866v++pp", 25},
        {"turning view of the plane, zoomed in", false, ViewMode::Turning, "+++", 10},
        // Each row is drawn turned 0.06 degrees further than the one before.
        {"turning view, spinning fast about z", true, ViewMode::Turning, "9999999999", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Viewer viewer;
        drawFrameOf(viewer, c.cone ? cone : plane, c.mode, c.keys, c.turn);
        const GdalBand& band = c.cone ? coneBand : planeBand;
        const int32_t step = viewer.view.step;
        int told = 0;
        for (int32_t v = 8; v < band.height - 8; v += 13)
            for (int32_t u = 8; u < band.width - 8; u += 11) {
                const FramePixel pixel = pixelOf(viewer, u, v);
                if (pixel.x < 0 || pixel.y < 0 || pixel.x >= kSize || pixel.y >= kSize) continue;
                const GridPointUnder under = gridPointUnder(viewer.view, viewer.probe.frameStart, pixel);
                if (band.hasNoData && band.at(u, v) == band.noData) continue;
                ASSERT_TRUE(under.found) << u << ", " << v;
                EXPECT_FALSE(under.hole);
                // The point drawn at the pixel that shows (u, v) lies within a
                // step of it, on the far side of a slope that hides it too.
                EXPECT_LE(std::abs(under.u - u), step + 1) << u << ", " << v;
                EXPECT_LE(std::abs(under.v - v), step + 1) << u << ", " << v;
                // Its height is the file's there, its place GDAL's.
                const std::string line = readoutUnder(viewer.probe, viewer.view, pixel);
                char expected[160];
                const auto at = band.centreOf(under.u, under.v);
                if (c.cone)
                    std::snprintf(expected, sizeof expected, "%d, %d: %.2f %.2f EPSG:32632, ", under.u, under.v,
                                  at[0], at[1]);
                else
                    std::snprintf(expected, sizeof expected, "%d, %d: %.6f %.6f EPSG:4326, ", under.u, under.v,
                                  at[0], at[1]);
                EXPECT_EQ(line.rfind(expected, 0), 0u) << line << "\nwanted " << expected;
                const double height = std::stod(line.substr(line.rfind(", ") + 2));
                EXPECT_NEAR(height, band.at(under.u, under.v), 0.006) << line;
                EXPECT_EQ(line.substr(line.size() - 2), " m") << line;
                ++told;
            }
        EXPECT_GT(told, 10);
    }
}

TEST(GroundProbe, TheBackgroundTellsNothingAndAHoleTellsNoData) {
    TempDir dir;
    const std::string cone = writeCone(dir);
    for (const ViewMode mode : {ViewMode::Map, ViewMode::Turning}) {
        Viewer viewer;
        drawFrameOf(viewer, cone, mode, "", 0);
        FramePixel corner{1, 1, kSize, kSize, readFrameDepth(1, 1, kSize)};
        EXPECT_EQ(corner.depth, 1);
        EXPECT_FALSE(gridPointUnder(viewer.view, viewer.probe.frameStart, corner).found);
        EXPECT_EQ(readoutUnder(viewer.probe, viewer.view, corner), "");
        // The middle of the hole, which nothing is drawn over.
        const FramePixel hole = pixelOf(viewer, 63, 52, 4);
        EXPECT_EQ(hole.depth, 1);
        const GridPointUnder under = gridPointUnder(viewer.view, viewer.probe.frameStart, hole);
        ASSERT_TRUE(under.found);
        EXPECT_TRUE(under.hole);
        EXPECT_LE(std::abs(under.u - 63), 3);
        EXPECT_LE(std::abs(under.v - 52), 3);
        const std::string line = readoutUnder(viewer.probe, viewer.view, hole);
        EXPECT_EQ(line.substr(line.size() - 9), ", no data") << line;
    }
}

TEST(GroundProbe, APictureTellsItsLevels) {
    const PixelGrid grid = gridOf(40, 30, [](int32_t i, int32_t j) {
        return makeSample(static_cast<uint8_t>(5 * j), static_cast<uint8_t>(5 * j), static_cast<uint8_t>(i));
    });
    Viewer viewer;
    viewer.grids.first = grid;
    viewer.view = startingView(viewer.grids.first, nullptr, "p.bmp");
    startViewing(viewer, ViewMode::Turning);
    handleKey(viewer, 'a');
    prepareFrameContext(kSize);
    viewer.probe.frameStart = viewer.orientation.matrix();
    renderFrame(viewer.view, viewer.orientation, viewer.cells);
    const FramePixel pixel = pixelOf(viewer, 20, 10);
    const std::string line = readoutUnder(viewer.probe, viewer.view, pixel);
    // Row 10 from the top is grid row 19: (100 + 100 + 19) / 3 = 73.
    EXPECT_EQ(line, "20, 10: level 73");
}

}  // namespace
