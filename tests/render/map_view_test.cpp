// The map view: one rigid body, watertight, drawn at the level of detail the
// window can show; and the fit that puts a whole picture in the window.
#include <algorithm>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "frame_context.h"
#include "render/cell_geometry.h"
#include "render/map_view.h"
#include "render/relief_frame.h"
#include "render/view_fit.h"
#include "support/feedback.h"
#include "support/fixtures.h"
#include "support/frame_readback.h"

namespace {

constexpr int kViewport = 200;

// The viewer's start-up attitude: 60 degrees about x.
Orientation tilted(double turnAboutZ = 0) {
    Orientation orientation;
    orientation.rotate(60, {1, 0, 0});
    orientation.rotate(turnAboutZ, {0, 0, 1});
    return orientation;
}

// Where a grid point lands in the viewport under a model-view matrix.
glm::dvec3 onScreen(const ReliefView& view, const glm::dmat3& matrix, int32_t i, int32_t j) {
    const glm::dvec3 p = matrix * pointPosition(view, heightSource(view), i, j);
    return {(p.x + 1) * kViewport / 2, (p.y + 1) * kViewport / 2, p.z};
}

class MapViewTest : public testing::Test {
protected:
    void SetUp() override { prepareFrameContext(kViewport); }

    ReliefView mapOf(const PixelGrid& grid, const GridPyramid* pyramid = nullptr) {
        ReliefView view = startingReliefView(grid, nullptr);
        view.mode = ViewMode::Map;
        view.primaryPyramid = pyramid;
        return view;
    }

    CellCache cells;
};

TEST_F(MapViewTest, EveryRowIsDrawnUnderOneMatrixTurnedOnceAfterTheFrame) {
    const PixelGrid grid = noisyGrid(40, 30, 1);
    ReliefView view = mapOf(grid);
    view.cellsPerUnit = 30;
    view.spinZ = 0.01;
    view.spinX = 0.005;
    Orientation orientation = tilted();
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        const glm::dmat3 before = orientation.matrix();
        const auto primitives = captureFeedback([&] { renderFrame(view, orientation, cells, Culling::Off); });
        ASSERT_EQ(primitives.size(), 2u * 39 * 29);
        // Every vertex, whatever its row, lands where the matrix of the
        // frame's start puts it; the last corner of the last cell is (29, 39).
        const glm::dmat3 seen = seenInMapView(before);
        const glm::dvec3 first = onScreen(view, seen, 0, 1), last = onScreen(view, seen, 29, 38);
        EXPECT_NEAR(primitives.front().vertices[0].x, first.x, 1e-3);
        EXPECT_NEAR(primitives.front().vertices[0].y, first.y, 1e-3);
        EXPECT_NEAR(primitives.back().vertices[2].x, last.x, 1e-3);
        EXPECT_NEAR(primitives.back().vertices[2].y, last.y, 1e-3);
        for (size_t k = 0; k < primitives.size(); k += 2 * 39) {
            const int32_t row = int32_t(k / (2 * 39));
            const glm::dvec3 a = onScreen(view, seen, row, 0);
            EXPECT_NEAR(primitives[k].vertices[1].x, a.x, 1e-3) << "row " << row;
            EXPECT_NEAR(primitives[k].vertices[1].y, a.y, 1e-3) << "row " << row;
        }
        // Turned once, by 200 times each spin.
        const glm::dmat3 turned = before * rowTurn(1, 0, 2);
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r) EXPECT_NEAR(orientation.matrix()[c][r], turned[c][r], 1e-12);
    }
}

// How many pixels inside the outline that the picture's corners make on
// screen, one pixel in from it, show the background.
size_t pinholes(const ReliefView& view, const glm::dmat3& seen, const PixelGrid& grid) {
    const glm::dvec3 corners[4] = {onScreen(view, seen, 0, 0), onScreen(view, seen, 0, grid.width - 1),
                                   onScreen(view, seen, grid.height - 1, grid.width - 1),
                                   onScreen(view, seen, grid.height - 1, 0)};
    const std::vector<uint8_t> colours = readColours(kViewport);
    size_t holes = 0, inside = 0;
    for (int y = 0; y < kViewport; ++y)
        for (int x = 0; x < kViewport; ++x) {
            const glm::dvec2 p(x + 0.5, y + 0.5);
            // Inside a convex outline: on the same side of every edge, and
            // more than a pixel and a half from it.
            bool in = true;
            for (int e = 0; e < 4 && in; ++e) {
                const glm::dvec2 a(corners[e]), b(corners[(e + 1) % 4]);
                const glm::dvec2 edge = b - a;
                const double side = (edge.x * (p.y - a.y) - edge.y * (p.x - a.x)) / glm::length(edge);
                in = side > 1.5;
            }
            if (!in) continue;
            ++inside;
            if (colours[4 * (size_t(y) * kViewport + size_t(x))] == 0) ++holes;
        }
    EXPECT_GT(inside, size_t(kViewport * kViewport / 8));
    return holes;
}

TEST_F(MapViewTest, AFlatWhitePictureTiltedSixtyDegreesHasNoPinholes) {
    const PixelGrid white = solidGrid(300, 200, 255, 255, 255);
    for (double turn : {0.0, 17.0, 33.0}) {
        SCOPED_TRACE(testing::Message() << "turned " << turn << " degrees about z");
        ReliefView view = mapOf(white);
        view.spinZ = 0.01;
        Orientation orientation = tilted(turn);
        fitView(view, orientation.matrix());
        const glm::dmat3 seen = seenInMapView(orientation.matrix());
        renderFrame(view, orientation, cells);
        EXPECT_EQ(pinholes(view, seen, white), 0u);
    }
}

TEST_F(MapViewTest, TheLevelIsTheFinestWhoseCellsCoverAPixel) {
    const glm::dmat3 faceOn(1.0);
    const glm::dmat3 atTilt = seenInMapView(tilted().matrix());
    const glm::dmat3 edgeOn = seenInMapView(rotationAbout(90, {1, 0, 0}));
    const struct {
        double cellsPerUnit;
        glm::dmat3 seen;
        int width, height;
        int32_t level;
    } cases[] = {
        // Face on in 640 x 640 a cell is 320 / cellsPerUnit pixels a side.
        {320, faceOn, 640, 640, 0},  {321, faceOn, 640, 640, 1}, {640, faceOn, 640, 640, 1},
        {1280, faceOn, 640, 640, 2}, {1281, faceOn, 640, 640, 3}, {-1280, faceOn, 640, 640, 2},
        {1e9, faceOn, 640, 640, 5},  {10, faceOn, 640, 640, 0},
        // A wide window: the square root of 640 x 160 is 320 pixels.
        {640, faceOn, 1280, 320, 1},
        // Tilted 60 degrees a cell covers half the area: 226 pixels a side
        // per unit.
        {226, atTilt, 640, 640, 0},  {227, atTilt, 640, 640, 1},
        // Edge on, the coarsest.
        {10, edgeOn, 640, 640, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cellsPerUnit << " cells a unit in " << c.width << " x " << c.height);
        EXPECT_EQ(detailLevel(c.cellsPerUnit, c.seen, c.width, c.height, 6, 1), c.level);
    }
    EXPECT_EQ(detailLevel(1280, faceOn, 640, 640, 2, 1), 1);
}

TEST_F(MapViewTest, AFrameDrawsTheCellsOfTheLevelChosen) {
    const PixelGrid grid = noisyGrid(64, 64, 2);
    const GridPyramid pyramid = buildGridPyramid(grid, 2);
    // 200 pixels face on: a cell covers 100 / cellsPerUnit pixels a side.
    const struct {
        double cellsPerUnit;
        int32_t side;  // of the level drawn
    } cases[] = {{40, 64}, {150, 32}, {300, 16}, {700, 8}, {5000, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cellsPerUnit << " cells a unit");
        ReliefView view = mapOf(grid, &pyramid);
        view.spinZ = 0;
        view.cellsPerUnit = c.cellsPerUnit;
        Orientation orientation;
        const auto primitives = captureFeedback([&] { renderFrame(view, orientation, cells, Culling::Off); });
        EXPECT_EQ(primitives.size(), 2u * size_t(c.side - 1) * size_t(c.side - 1));
    }
    // v sets a stride on top: at least three samples, two cells of level 1.
    ReliefView view = mapOf(grid, &pyramid);
    view.cellsPerUnit = 150;
    view.step = 3;
    Orientation orientation;
    const auto primitives = captureFeedback([&] { renderFrame(view, orientation, cells, Culling::Off); });
    EXPECT_EQ(primitives.size(), 2u * 15 * 15);
}

TEST_F(MapViewTest, ZoomedInFullyTheFrameIsTheRigidFrameOfTheWholeGrid) {
    const PixelGrid grid = noisyGrid(90, 70, 3);
    const GridPyramid pyramid = buildGridPyramid(grid, 2);
    for (bool shaded : {false, true}) {
        ReliefView view = mapOf(grid, &pyramid);
        view.shaded = shaded;
        view.cellsPerUnit = 40;
        Orientation withLevels = tilted(20), whole = tilted(20);
        renderFrame(view, withLevels, cells);
        const std::vector<uint8_t> colours = readColours(kViewport);
        const std::vector<uint32_t> depths = readDepths(kViewport);
        ReliefView rigid = mapOf(grid);
        rigid.shaded = shaded;
        rigid.cellsPerUnit = 40;
        CellCache other;
        renderFrame(rigid, whole, other);
        EXPECT_EQ(readColours(kViewport), colours);
        EXPECT_EQ(readDepths(kViewport), depths);
        // Zoomed out, a coarser level draws something else.
        view.cellsPerUnit = 400;
        rigid.cellsPerUnit = 400;
        renderFrame(view, withLevels, cells);
        const std::vector<uint8_t> coarse = readColours(kViewport);
        renderFrame(rigid, whole, other);
        EXPECT_NE(readColours(kViewport), coarse);
    }
}

TEST_F(MapViewTest, NoDataAndShadingHoldOnCoarserLevels) {
    // An elevation raster sloping along x with a hole of no data in it.
    PixelGrid grid = gridOf(64, 64, [](int32_t, int32_t j) { return makeSample(j * 4, j * 4, j * 4); });
    grid.fineHeights.resize(grid.samples.size());
    for (int32_t i = 0; i < 64; ++i)
        for (int32_t j = 0; j < 64; ++j)
            grid.fineHeights[grid.indexOf(i, j)] =
                i >= 24 && i < 40 && j >= 24 && j < 40 ? std::numeric_limits<float>::quiet_NaN() : float(j * 4);
    const GridPyramid pyramid = buildGridPyramid(grid, 2);
    ReliefView view = mapOf(grid, &pyramid);
    view.cellsPerUnit = 300;  // level 2, 16 x 16
    Orientation orientation;
    const auto plain = captureFeedback([&] { renderFrame(view, orientation, cells, Culling::Off); });
    // Points 6 to 9 of 16 have no data: the 5 x 5 cells touching them go.
    EXPECT_EQ(plain.size(), 2u * (15 * 15 - 5 * 5));
    view.shaded = true;
    const auto shaded = captureFeedback([&] { renderFrame(view, orientation, cells, Culling::Off); });
    ASSERT_EQ(shaded.size(), plain.size());
    size_t changed = 0;
    for (size_t k = 0; k < plain.size(); ++k) changed += plain[k].vertices[2].r != shaded[k].vertices[2].r;
    EXPECT_EQ(changed, plain.size());
}

// The picture's box, seen: its corners at the lowest and highest heights.
struct Reach {
    double window = 0;  // the largest |x| or |y|
    double depth = 0;   // the largest |z|
};
Reach reachOf(const ReliefView& view, const glm::dmat3& seen) {
    const PixelGrid& grid = *view.primaryGrid;
    Reach reach;
    for (int32_t i : {0, grid.height - 1})
        for (int32_t j : {0, grid.width - 1}) {
            const glm::dvec3 p = seen * pointPosition(view, grid, i, j);
            reach.window = std::max({reach.window, std::abs(p.x), std::abs(p.y)});
            reach.depth = std::max(reach.depth, std::abs(p.z));
        }
    return reach;
}

TEST_F(MapViewTest, FitPutsTheWholePictureInTheWindowWithTheLongerSideAtTheMargin) {
    const struct {
        int32_t width, height;
        // In the picture view, where depth is not squeezed, a tall flat
        // picture reaches the volume's far face first.
        bool depthBinds;
    } shapes[] = {{64, 64, false}, {300, 40, false}, {40, 300, true}, {1, 500, true}, {500, 1, false}};
    for (const auto& shape : shapes)
        for (double zoom : {2.0, 128.0, 50000.0})
            for (bool map : {false, true}) {
                SCOPED_TRACE(testing::Message() << shape.width << " x " << shape.height << " from " << zoom
                                                << (map ? " in the map view" : " in the picture view"));
                const PixelGrid grid = solidGrid(shape.width, shape.height, 255, 255, 255);
                ReliefView view = startingReliefView(grid, nullptr);
                view.mode = map ? ViewMode::Map : ViewMode::Turning;
                view.cellsPerUnit = zoom;
                view.centerX = -77;
                const glm::dmat3 m = tilted().matrix();
                fitView(view, m);
                const Reach reach = reachOf(view, map ? seenInMapView(m) : m);
                const double edge = 1 - kFitMargin;
                EXPECT_LE(reach.window, edge + 1e-9);
                EXPECT_LE(reach.depth, edge + 1e-9);
                EXPECT_NEAR(std::max(reach.window, reach.depth), edge, 1e-9);
                if (map || !shape.depthBinds) {
                    EXPECT_NEAR(reach.window, edge, 1e-9);
                }
            }
}

TEST_F(MapViewTest, FitKeepsEveryHeightInside) {
    // A rough picture, deep where it is dark, turned about z as well.
    const PixelGrid grid = noisyGrid(50, 30, 4);
    ReliefView view = startingReliefView(grid, nullptr);
    view.mode = ViewMode::Map;
    view.heightDivisor = 0.5;
    const glm::dmat3 seen = seenInMapView(tilted(40).matrix());
    fitView(view, tilted(40).matrix());
    double reach = 0;
    for (int32_t i = 0; i < grid.height; ++i)
        for (int32_t j = 0; j < grid.width; ++j) {
            const glm::dvec3 p = seen * pointPosition(view, grid, i, j);
            EXPECT_LE(std::max({std::abs(p.x), std::abs(p.y), std::abs(p.z)}), 1 - kFitMargin + 1e-9);
            reach = std::max({reach, std::abs(p.x), std::abs(p.y)});
        }
    EXPECT_GT(reach, 0.9 * (1 - kFitMargin));
}

TEST_F(MapViewTest, FitTakesTheHeightsRangeReadWithTheLevels) {
    const PixelGrid rough = noisyGrid(50, 30, 4);
    const PixelGrid flat = solidGrid(50, 30, 200, 200, 200);
    for (bool map : {false, true}) {
        SCOPED_TRACE(map ? "map view" : "picture view");
        const glm::dmat3 m = tilted(40).matrix();
        ReliefView scanned = startingReliefView(rough, nullptr);
        scanned.mode = map ? ViewMode::Map : ViewMode::Turning;
        scanned.heightDivisor = 0.5;
        fitView(scanned, m);
        // A flat picture whose levels say it has the rough one's heights is
        // fitted as the rough one, its heights never read.
        GridPyramid levels;
        levels.heights = heightRangeOf(rough, 1);
        levels.heightsKnown = true;
        ReliefView known = scanned;
        known.primaryGrid = &flat;
        known.primaryPyramid = &levels;
        fitView(known, m);
        EXPECT_EQ(known.cellsPerUnit, scanned.cellsPerUnit);
        EXPECT_EQ(known.centerX, scanned.centerX);
        EXPECT_EQ(known.centerY, scanned.centerY);
        levels.heightsKnown = false;
        fitView(known, m);
        EXPECT_NE(known.cellsPerUnit, scanned.cellsPerUnit);
    }
}

}  // namespace
