// Frames of rasters read through GDAL from real files: fine heights reach
// the frame, and a picture draws the same whatever file format holds it.
#include <set>

#include <gtest/gtest.h>

#include "frame_context.h"
#include "read/load_pixel_grid.h"
#include "grid/georeferencing.h"
#include "render/relief_frame.h"
#include "render/view_fit.h"
#include "support/feedback.h"
#include "support/fixtures.h"
#include "support/frame_readback.h"
#include "support/raster_files.h"

namespace {

constexpr int kViewport = 120;

PixelGrid loadOrFail(const std::string& path) {
    PixelGrid grid;
    std::string reason;
    EXPECT_TRUE(loadPixelGrid(grid, path, reason)) << path << ": " << reason;
    return grid;
}

class RasterFrameTest : public testing::Test {
protected:
    void SetUp() override { prepareFrameContext(kViewport); }

    // Every cell in sight.
    static ReliefView viewOf(const PixelGrid& primary, const PixelGrid* heights = nullptr) {
        ReliefView view = startingReliefView(primary, heights);
        view.cellsPerUnit = std::max(primary.width, primary.height);
        view.heightDivisor = 1;
        view.spinZ = 0;
        return view;
    }

    // The primitives of one unturned frame from the cached arrays or sent
    // cell by cell: a vertex's depth tells its height alone.
    std::vector<FedPrimitive> drawn(const ReliefView& view, bool cached) {
        Orientation orientation;
        return captureFeedback([&] {
            if (cached)
                renderFrame(view, orientation, cells);
            else
                renderFrameCellByCell(view, orientation);
        });
    }

    CellCache cells;
};

TEST_F(RasterFrameTest, ASixteenBitRampDrawsMoreThan256Depths) {
    TempDir dir;
    const PixelGrid ramp = loadOrFail(writeRasterFile(
        dir, "ramp.png", "PNG", bandOf(1000, 3, RasterImage::Type::UInt16, [](int32_t, int32_t j) { return 60 * j; })));
    const ReliefView view = viewOf(ramp);
    for (bool cached : {true, false}) {
        std::set<float> depths;
        for (const FedPrimitive& p : drawn(view, cached))
            for (const FedVertex& v : p.vertices) depths.insert(v.z);
        EXPECT_GT(depths.size(), 256u) << (cached ? "cached" : "cell by cell");
    }
}

// The colour and depth of every pixel of one frame, turned so that the
// relief shows its depth.
struct FrameReadback {
    std::vector<uint8_t> colours;
    std::vector<uint32_t> depths;
    bool operator==(const FrameReadback& other) const { return colours == other.colours && depths == other.depths; }
};

FrameReadback frameOf(const PixelGrid& grid, bool wire) {
    ReliefView view = startingReliefView(grid, nullptr);
    view.cellsPerUnit = 40;
    view.heightDivisor = 4;
    view.spinX = 0.3;
    view.spinZ = 0.7;
    view.wireframe = wire;
    Orientation orientation;
    orientation.rotate(60, {1, 0, 0});
    CellCache cells;
    renderFrame(view, orientation, cells);
    return {readColours(kViewport), readDepths(kViewport)};
}

TEST_F(RasterFrameTest, APngAndTheBitmapOfTheSamePixelsDrawTheSameFrames) {
    TempDir dir;
    const PixelGrid pixels = gridOf(61, 45, [](int32_t i, int32_t j) {
        return makeSample(static_cast<uint8_t>(4 * i + 3 * j), static_cast<uint8_t>(200 - 3 * i),
                          static_cast<uint8_t>(j * j % 256));
    });
    const PixelGrid bitmap = loadOrFail(dir.writeBitmap("p.bmp", pixels));
    const PixelGrid png = loadOrFail(writeRasterFile(dir, "p.png", "PNG", rasterOfGrid(pixels)));
    for (bool wire : {false, true}) {
        const FrameReadback expected = frameOf(bitmap, wire);
        EXPECT_TRUE(frameOf(png, wire) == expected) << (wire ? "wire" : "filled");
        // Something was drawn, at more than one depth.
        const std::set<uint32_t> depths(expected.depths.begin(), expected.depths.end());
        EXPECT_GT(depths.size(), 100u);
    }
}

// The outline of what a frame drew, in window pixels.
struct Outline {
    float lowX = 1e9f, highX = -1e9f, lowY = 1e9f, highY = -1e9f;
};
Outline outlineOf(const std::vector<FedPrimitive>& drawn) {
    Outline outline;
    for (const FedPrimitive& primitive : drawn)
        for (const FedVertex& v : primitive.vertices) {
            outline.lowX = std::min(outline.lowX, v.x), outline.highX = std::max(outline.highX, v.x);
            outline.lowY = std::min(outline.lowY, v.y), outline.highY = std::max(outline.highY, v.y);
        }
    return outline;
}

// Pixels of 0.01 degree centred on 60 degrees north cover half as much
// ground across as up, and are drawn so, seen straight down, unfitted and
// fitted; pixels of a projected system as they are.
TEST_F(RasterFrameTest, PixelsAreDrawnAtTheirGroundSize) {
    TempDir dir;
    const struct {
        const char* crs;
        std::array<double, 6> transform;
        double widthOverHeight;
    } cases[] = {
        {"EPSG:4326", {6, 0.01, 0, 60.05, 0, -0.01}, metresPerDegreeOfLongitude(60) / metresPerDegreeOfLatitude(60)},
        {"EPSG:32631", {500000, 30, 0, 5000000, 0, -30}, 1},
        {"EPSG:32631", {500000, 20, 0, 5000000, 0, -60}, 1.0 / 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.transform[1]);
        RasterImage image = bandOf(21, 11, RasterImage::Type::Float32, [](int32_t i, int32_t j) { return i + j; });
        image.crs = c.crs;
        image.geoTransform = c.transform;
        const PixelGrid grid = loadOrFail(writeRasterFile(dir, "placed.tif", "GTiff", image));
        ReliefView view = viewOf(grid);
        view.cellsPerUnit = 64;
        view.heightDivisor = 16;
        Outline outline = outlineOf(drawn(view, true));
        // 20 cells across, 10 up.
        EXPECT_NEAR((outline.highX - outline.lowX) / 20 / ((outline.highY - outline.lowY) / 10), c.widthOverHeight,
                    1e-4);
        view.mode = ViewMode::Map;
        fitView(view, glm::dmat3(1.0));
        outline = outlineOf(drawn(view, false));
        EXPECT_NEAR(outline.lowX + outline.highX, kViewport, 1e-3);
        EXPECT_NEAR(outline.lowY + outline.highY, kViewport, 1e-3);
        EXPECT_NEAR(std::max(outline.highX - outline.lowX, outline.highY - outline.lowY), kViewport * (1 - kFitMargin),
                    1e-3);
        EXPECT_NEAR((outline.highX - outline.lowX) / 20 / ((outline.highY - outline.lowY) / 10), c.widthOverHeight,
                    1e-4);
    }
}

}  // namespace
