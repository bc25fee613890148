#include <array>
#include <cmath>
#include <ostream>
#include <set>
#include <utility>

#include <gtest/gtest.h>

#include "frame_context.h"
#include "read/load_pixel_grid.h"
#include "render/relief_frame.h"
#include "support/feedback.h"
#include "support/fixtures.h"
#include "support/raster_files.h"

namespace {

constexpr int kViewport = 100;

class FrameTest : public testing::Test {
protected:
    void SetUp() override { prepareFrameContext(kViewport); }

    // A view over primary that keeps small pictures well inside the visible
    // cube: 16 cells per unit, z at most (255 - H) / 1024.
    ReliefView viewOf(const PixelGrid& primary, const PixelGrid* heights = nullptr) {
        ReliefView view = startingReliefView(primary, heights);
        view.cellsPerUnit = 16;
        view.heightDivisor = 64;
        view.spinZ = 0;
        return view;
    }

    void frame(ReliefView& view) { renderFrame(view, orientation, cells); }

    std::vector<FedPrimitive> drawnBy(ReliefView& view) {
        return captureFeedback([&] { frame(view); });
    }

    // The arrays colour each primitive only at its last vertex, which flat
    // shading takes; sending cell by cell colours every vertex.
    std::vector<FedPrimitive> drawnCellByCell(ReliefView& view) {
        return captureFeedback([&] { renderFrameCellByCell(view, orientation); });
    }

    // Where grid point (i, j) at height H lands in window coordinates with
    // no rotation.
    static FedVertex expectedVertex(const ReliefView& view, int32_t i, int32_t j, int h) {
        const double x = (j - view.centerX) / view.cellsPerUnit;
        const double y = (i - view.centerY) / view.cellsPerUnit;
        const double z = (255 - h) / (view.heightDivisor * view.cellsPerUnit);
        return {float((x + 1) * kViewport / 2), float((y + 1) * kViewport / 2), float((z + 1) / 2), 0, 0, 0, 0};
    }

    static void expectAt(const FedVertex& v, const FedVertex& expected) {
        EXPECT_NEAR(v.x, expected.x, 1e-3);
        EXPECT_NEAR(v.y, expected.y, 1e-3);
        EXPECT_NEAR(v.z, expected.z, 1e-6);
    }

    static std::array<GLdouble, 16> modelView() {
        std::array<GLdouble, 16> m{};
        glGetDoublev(GL_MODELVIEW_MATRIX, m.data());
        return m;
    }

    Orientation orientation;
    CellCache cells;
};

// Each sample's colour names its place, so a drawn cell tells which first
// corner it was coloured from.
PixelGrid placeColoured(int32_t width, int32_t height) {
    return gridOf(width, height, [](int32_t i, int32_t j) { return makeSample(i * 10, j * 10, 255); });
}

std::set<std::pair<int, int>> cellsDrawn(const std::vector<FedPrimitive>& primitives) {
    std::set<std::pair<int, int>> cells;
    for (const FedPrimitive& p : primitives)
        cells.insert({int(std::lround(p.vertices.back().r * 255 / 10)), int(std::lround(p.vertices.back().g * 255 / 10))});
    return cells;
}

TEST_F(FrameTest, FilledCellIsTwoTrianglesSharingTheDiagonalCB) {
    const int heights[2][2] = {{255, 195}, {135, 75}};
    const PixelGrid grid = gridOf(2, 2, [&](int32_t i, int32_t j) {
        const int h = heights[i][j];
        return makeSample(h, h, h);
    });
    ReliefView view = viewOf(grid);
    const auto primitives = drawnCellByCell(view);
    ASSERT_EQ(primitives.size(), 2u);
    // C, A, B then C, D, B.
    const std::pair<int, int> corners[2][3] = {{{0, 1}, {0, 0}, {1, 0}}, {{0, 1}, {1, 1}, {1, 0}}};
    for (int t = 0; t < 2; ++t) {
        EXPECT_EQ(primitives[t].kind, GLenum(GL_POLYGON_TOKEN));
        ASSERT_EQ(primitives[t].vertices.size(), 3u);
        for (int v = 0; v < 3; ++v) {
            const auto [i, j] = corners[t][v];
            SCOPED_TRACE(testing::Message() << "triangle " << t << " vertex " << v);
            expectAt(primitives[t].vertices[v], expectedVertex(view, i, j, heights[i][j]));
            // Every vertex carries the colour of the first corner.
            EXPECT_FLOAT_EQ(primitives[t].vertices[v].r, 1.0f);
        }
    }
}

TEST_F(FrameTest, WireCellIsFourSidesAndTheDiagonal) {
    const PixelGrid grid = gridOf(2, 2, [](int32_t i, int32_t j) { return makeSample(i * 100, j * 100, 0); });
    ReliefView view = viewOf(grid);
    view.wireframe = true;
    const auto primitives = drawnBy(view);
    ASSERT_EQ(primitives.size(), 5u);
    // A B, A C, B D, D C, C B with A = (0, 0), B = (1, 0), C = (0, 1), D = (1, 1).
    const std::pair<int, int> ends[5][2] = {
        {{0, 0}, {1, 0}}, {{0, 0}, {0, 1}}, {{1, 0}, {1, 1}}, {{1, 1}, {0, 1}}, {{0, 1}, {1, 0}}};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(primitives[k].kind, GLenum(GL_LINE_TOKEN));
        for (int v = 0; v < 2; ++v) {
            const auto [i, j] = ends[k][v];
            SCOPED_TRACE(testing::Message() << "segment " << k << " end " << v);
            expectAt(primitives[k].vertices[v], expectedVertex(view, i, j, grid.at(i, j).h));
            EXPECT_FLOAT_EQ(primitives[k].vertices[v].r, 0.0f);
        }
    }
}

TEST_F(FrameTest, CellColourIsTheFirstCornerOverTwoFiftyFive) {
    const PixelGrid grid = gridOf(2, 2, [](int32_t i, int32_t j) { return makeSample(255 - 77 * (i + j), 128, 1); });
    ReliefView view = viewOf(grid);
    const auto primitives = drawnCellByCell(view);
    ASSERT_EQ(primitives.size(), 2u);
    for (const FedVertex& v : primitives[0].vertices) {
        EXPECT_FLOAT_EQ(v.r, 1.0f);
        EXPECT_FLOAT_EQ(v.g, float(128 * (1.0 / 255)));
        EXPECT_FLOAT_EQ(v.b, float(1 * (1.0 / 255)));
    }
}

struct WalkCase {
    int32_t width, height, step;
    std::vector<int> rows, columns;
};

void PrintTo(const WalkCase& c, std::ostream* out) {
    *out << c.width << "x" << c.height << "_step" << c.step;
}

class WalkTest : public FrameTest, public testing::WithParamInterface<WalkCase> {};

TEST_P(WalkTest, CellsStopOneStepShortOfEachEdge) {
    const WalkCase& c = GetParam();
    const PixelGrid grid = placeColoured(c.width, c.height);
    for (bool wire : {false, true}) {
        ReliefView view = viewOf(grid);
        view.step = c.step;
        view.wireframe = wire;
        std::set<std::pair<int, int>> expected;
        for (int r : c.rows)
            for (int col : c.columns) expected.insert({r, col});
        const auto primitives = drawnBy(view);
        EXPECT_EQ(cellsDrawn(primitives), expected) << (wire ? "wire" : "filled");
        EXPECT_EQ(primitives.size(), expected.size() * (wire ? 5 : 2));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, WalkTest,
    testing::Values(WalkCase{4, 4, 1, {0, 1, 2}, {0, 1, 2}},
                    // 7 wide: paddedWidth 10, yet the walk stops at the width.
                    WalkCase{7, 2, 1, {0}, {0, 1, 2, 3, 4, 5}}, WalkCase{10, 10, 4, {0, 4}, {0, 4}},
                    WalkCase{5, 5, 2, {0, 2}, {0, 2}}, WalkCase{6, 7, 3, {0, 3}, {0}},
                    WalkCase{3, 3, 3, {}, {}}, WalkCase{1, 5, 1, {0, 1, 2, 3}, {}}, WalkCase{5, 1, 1, {}, {0, 1, 2, 3}},
                    WalkCase{2, 2, 5, {}, {}}),
    [](const testing::TestParamInfo<WalkCase>& info) { return testing::PrintToString(info.param); });

TEST_F(FrameTest, SmallerHeightGridEndsTheReliefAndGivesTheHeights) {
    const PixelGrid primary = placeColoured(6, 6);
    const PixelGrid heights = gridOf(4, 3, [](int32_t i, int32_t j) {
        const uint8_t v = static_cast<uint8_t>(20 * i + 50 * j);
        return makeSample(v, v, v);
    });
    ReliefView view = viewOf(primary, &heights);
    const auto primitives = drawnBy(view);
    // Rows 0..1 and columns 0..2 fit in a 4 x 3 height grid at step 1.
    std::set<std::pair<int, int>> expected;
    for (int r = 0; r <= 1; ++r)
        for (int c = 0; c <= 2; ++c) expected.insert({r, c});
    EXPECT_EQ(cellsDrawn(primitives), expected);
    // First triangle of the first cell: C, A, B at the height grid's heights.
    expectAt(primitives[0].vertices[0], expectedVertex(view, 0, 1, heights.at(0, 1).h));
    expectAt(primitives[0].vertices[1], expectedVertex(view, 0, 0, heights.at(0, 0).h));
    expectAt(primitives[0].vertices[2], expectedVertex(view, 1, 0, heights.at(1, 0).h));
}

TEST_F(FrameTest, EachRowIsDrawnAfterTheRotationsOfTheRowsBefore) {
    const PixelGrid grid = solidGrid(2, 3, 255, 255, 255);
    ReliefView view = viewOf(grid);
    view.centerX = 0;
    view.centerY = 0;
    view.spinZ = 90;
    const auto primitives = drawnBy(view);
    ASSERT_EQ(primitives.size(), 4u);
    // Row 1's first corner A = (1, 0) sits at x 0, y 1/16; turned 90 degrees
    // about z by row 0's rotations it lands at x -1/16, y 0.
    const FedVertex a = primitives[2].vertices[1];
    EXPECT_NEAR(a.x, (-1.0 / 16 + 1) * kViewport / 2, 1e-3);
    EXPECT_NEAR(a.y, (0 + 1) * kViewport / 2, 1e-3);
    // Two rows walked: the frame leaves the model turned by 180 degrees.
    const auto m = modelView();
    EXPECT_NEAR(m[0], -1, 1e-6);
    EXPECT_NEAR(m[5], -1, 1e-6);
    EXPECT_NEAR(m[10], 1, 1e-6);
}

TEST_F(FrameTest, RotationsAreAboutXThenYThenZOncePerRowWalked) {
    struct Case {
        int32_t width, height, step;
        double spinX, spinY, spinZ;
        // Expected model-view matrix, column-major, upper 3 x 3.
        std::array<double, 9> m;
    };
    const Case cases[] = {
        // One row walked: Rx(90) * Ry(90).
        {2, 2, 1, 90, 90, 0, {0, 1, 0, 0, 0, 1, 1, 0, 0}},
        // Three rows of a one-column picture, no cells: Rz(3 x 30).
        {1, 4, 1, 0, 0, 30, {0, 1, 0, -1, 0, 0, 0, 0, 1}},
        // step not below the height: no row walked, no rotation.
        {3, 3, 3, 10, 20, 30, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        const PixelGrid grid = solidGrid(c.width, c.height, 9, 9, 9);
        ReliefView view = viewOf(grid);
        view.step = c.step;
        view.spinX = c.spinX;
        view.spinY = c.spinY;
        view.spinZ = c.spinZ;
        orientation = Orientation();
        frame(view);
        const auto m = modelView();
        for (int col = 0; col < 3; ++col)
            for (int row = 0; row < 3; ++row)
                EXPECT_NEAR(m[col * 4 + row], c.m[col * 3 + row], 1e-6)
                    << c.width << " x " << c.height << " step " << c.step << " element " << row << ", " << col;
    }
}

TEST_F(FrameTest, ZeroHeightDivisorDrawsNothingButStillTurns) {
    const PixelGrid grid = solidGrid(3, 3, 1, 2, 3);
    ReliefView view = viewOf(grid);
    view.heightDivisor = 0;
    view.spinX = 45;
    EXPECT_TRUE(drawnBy(view).empty());
    // Two rows walked at 45 degrees each.
    const auto m = modelView();
    EXPECT_NEAR(m[5], 0, 1e-6);
    EXPECT_NEAR(m[6], 1, 1e-6);
}

TEST_F(FrameTest, CellsTouchingNoDataOfAnElevationModelAreNotDrawn) {
    TempDir dir;
    // Rows from the top; grid rows from the bottom: no data at grid points
    // (3, 1) and (0, 5).
    RasterImage image = bandOf(7, 5, RasterImage::Type::Int16, [](int32_t i, int32_t j) {
        return (i == 1 && j == 1) || (i == 4 && j == 5) ? -9999 : 100 * i + j;
    });
    image.noData = -9999;
    PixelGrid heights;
    std::string reason;
    ASSERT_TRUE(loadPixelGrid(heights, writeRasterFile(dir, "holes.tif", "GTiff", image), reason)) << reason;
    const PixelGrid colours = placeColoured(7, 5);
    std::set<std::pair<int, int>> expected;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 6; ++c) {
            const bool touchesFirst = (r == 2 || r == 3) && (c == 0 || c == 1);
            const bool touchesSecond = r == 0 && (c == 4 || c == 5);
            if (!touchesFirst && !touchesSecond) expected.insert({r, c});
        }
    for (bool wire : {false, true}) {
        ReliefView view = viewOf(colours, &heights);
        view.wireframe = wire;
        for (bool cached : {true, false}) {
            const auto primitives = cached ? drawnBy(view) : drawnCellByCell(view);
            EXPECT_EQ(cellsDrawn(primitives), expected) << (wire ? "wire" : "filled") << (cached ? " cached" : "");
            EXPECT_EQ(primitives.size(), expected.size() * (wire ? 5 : 2));
        }
    }
}

}  // namespace
