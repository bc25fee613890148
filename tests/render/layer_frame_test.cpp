// Vector layers draped on the relief: their lines' pixels lie where the
// surface puts their points, in both views and under the turning rows; a
// frame whose layers are hidden is the frame without them.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "frame_context.h"
#include "render/cell_geometry.h"
#include "render/map_view.h"
#include "render/layer_drape.h"
#include "render/relief_frame.h"
#include "support/fixtures.h"
#include "support/frame_readback.h"

namespace {

constexpr int kViewport = 256;
constexpr int kSize = 81;

// A cone of fine heights, highest at the middle.
PixelGrid cone() {
    PixelGrid grid = makePixelGrid(kSize, kSize);
    grid.fineHeights.resize(grid.samples.size());
    for (int32_t i = 0; i < kSize; ++i)
        for (int32_t j = 0; j < kSize; ++j) {
            const double height = std::max(0.0, 255 - 5 * std::hypot(i - 40.0, j - 40.0));
            grid.fineHeights[grid.indexOf(i, j)] = static_cast<float>(height);
            grid.samples[grid.indexOf(i, j)] = makeSample(90, 90, 90);
        }
    return grid;
}

// A track through every grid point of a path along rows and columns, so
// that between two of its points it runs along a side of a cell, straight
// on the surface; and a place.
VectorLayer track() {
    VectorLayer layer;
    for (int32_t j = 15; j <= 65; ++j) layer.points.push_back({double(j), 20});
    for (int32_t i = 21; i <= 60; ++i) layer.points.push_back({65, double(i)});
    for (int32_t j = 64; j >= 30; --j) layer.points.push_back({double(j), 60});
    layer.lineEnds = {static_cast<uint32_t>(layer.points.size())};
    layer.places = {{{40, 40}, "Summit"}};
    return layer;
}

struct Pixel {
    double x, y;
};

Pixel onScreen(const ReliefView& view, const glm::dmat3& seen, const LayerPoint& p) {
    const glm::dvec3 eye =
        seen * pointPosition(view, heightSource(view), static_cast<int32_t>(p.y), static_cast<int32_t>(p.x));
    return {(eye.x + 1) * kViewport / 2, (eye.y + 1) * kViewport / 2};
}

double distanceToSegment(const Pixel& p, const Pixel& a, const Pixel& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = dx * dx + dy * dy;
    const double t = length > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0) : 0;
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

bool isLayerColour(const uint8_t* rgba, size_t layer = 0) {
    const LayerColour colour = layerColour(layer);
    return rgba[0] == colour.r && rgba[1] == colour.g && rgba[2] == colour.b;
}

std::vector<Pixel> layerPixels(const std::vector<uint8_t>& colours) {
    std::vector<Pixel> pixels;
    for (int y = 0; y < kViewport; ++y)
        for (int x = 0; x < kViewport; ++x)
            if (isLayerColour(&colours[4 * (static_cast<size_t>(y) * kViewport + x)])) pixels.push_back({x + 0.5, y + 0.5});
    return pixels;
}

class LayerFrameTest : public testing::Test {
protected:
    void SetUp() override {
        prepareFrameContext(kViewport);
        layers = {track()};
    }

    ReliefView viewOf(bool mapView) {
        ReliefView view = startingReliefView(grid, nullptr);
        view.cellsPerUnit = 50;
        view.spinZ = 0;
        view.mode = mapView ? ViewMode::Map : ViewMode::Turning;
        view.layers = &layers;
        return view;
    }

    static Orientation tilted() {
        Orientation orientation;
        orientation.rotate(60, {1, 0, 0});
        orientation.rotate(20, {0, 0, 1});
        return orientation;
    }

    PixelGrid grid = cone();
    std::vector<VectorLayer> layers;
    CellCache cells;
    LayerCache layerCache;
};

// In the picture view the rows of cells turn one after another, and each
// piece of the line is drawn under the orientation of the row it lies on:
// row r for a piece from row r to r + 1 or along row r.
TEST_F(LayerFrameTest, TheLinesPixelsLieOnTheProjectionOfItsPointsInBothViews) {
    struct Case {
        const char* name;
        bool mapView;
        double spinZ;
        double rowSpacing;
    };
    const Case cases[] = {{"picture view", false, 0, 1},
                          {"turning rows", false, 0.3, 1},
                          {"map view", true, 0, 1},
                          {"rows further apart than columns", true, 0, 1.4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReliefView view = viewOf(c.mapView);
        view.spinZ = c.spinZ;
        view.rowSpacing = c.rowSpacing;
        Orientation orientation = tilted();
        const auto seenOnRow = [&, start = orientation.matrix()](double row) {
            if (c.mapView) return seenInMapView(start);
            Orientation turned(start);
            for (int k = 0; k < static_cast<int>(row); ++k) turned.turn(rowTurn(0, 0, c.spinZ));
            return turned.matrix();
        };
        renderFrame(view, orientation, cells, layerCache);
        const std::vector<Pixel> pixels = layerPixels(readColours(kViewport));
        struct Segment {
            Pixel a, b;
        };
        std::vector<Segment> segments;
        const std::vector<LayerPoint>& points = layers[0].points;
        for (size_t k = 1; k < points.size(); ++k) {
            const glm::dmat3 seen = seenOnRow(std::min(points[k - 1].y, points[k].y));
            segments.push_back({onScreen(view, seen, points[k - 1]), onScreen(view, seen, points[k])});
        }
        const Pixel summit = onScreen(view, seenOnRow(layers[0].places[0].at.y), layers[0].places[0].at);
        // Every pixel of the line's colour is on the line (or the dot), and
        // the line passes every point it was given.
        ASSERT_GT(pixels.size(), 3 * segments.size() / 2);
        for (const Pixel& pixel : pixels) {
            double nearest = std::hypot(pixel.x - summit.x, pixel.y - summit.y) - kLayerDotSize / 2;
            for (const Segment& segment : segments)
                nearest = std::min(nearest, distanceToSegment(pixel, segment.a, segment.b));
            EXPECT_LE(nearest, 1.5) << pixel.x << ", " << pixel.y;
        }
        for (const Segment& segment : segments) {
            double nearest = 1e9;
            for (const Pixel& pixel : pixels)
                nearest = std::min(nearest, std::hypot(pixel.x - segment.a.x, pixel.y - segment.a.y));
            EXPECT_LE(nearest, 1.5) << segment.a.x << ", " << segment.a.y;
        }
    }
}

TEST_F(LayerFrameTest, HiddenLayersLeaveTheFrameAsWithout) {
    for (const bool mapView : {false, true}) {
        ReliefView view = viewOf(mapView);
        Orientation a = tilted(), b = tilted();
        renderFrame(view, a, cells);
        const std::vector<uint8_t> colours = readColours(kViewport);
        const std::vector<uint32_t> depths = readDepths(kViewport);
        view.layersShown = false;
        renderFrame(view, b, cells, layerCache);
        EXPECT_EQ(readColours(kViewport), colours);
        EXPECT_EQ(readDepths(kViewport), depths);
        EXPECT_TRUE(layerCache.labels().empty());
    }
}

TEST_F(LayerFrameTest, APlacesNameIsWrittenBesideItsDot) {
    const ReliefView view = viewOf(true);
    Orientation orientation = tilted();
    const glm::dmat3 seen = seenInMapView(orientation.matrix());
    renderFrame(view, orientation, cells, layerCache);
    ASSERT_EQ(layerCache.labels().size(), 1u);
    const LabelAnchor& label = layerCache.labels()[0];
    EXPECT_EQ(*label.name, "Summit");
    const Pixel dot = onScreen(view, seen, layers[0].places[0].at);
    EXPECT_NEAR(label.x, dot.x + kLabelGap, 1);
    EXPECT_NEAR(label.y, dot.y, 1);
}

}  // namespace

namespace {

// A height at a point on a side of a cell or on its diagonal from C to B is
// the one the surface has there: a share of the way between the two grid
// points the side or the diagonal joins.
double heightOnEdges(const PixelGrid& heights, int32_t s, double x, double y) {
    const auto at = [&](double j, double i) { return heights.heightAt(static_cast<int32_t>(i), static_cast<int32_t>(j)); };
    const double near = 1e-9;
    const double cx = std::floor(x / s) * s, cy = std::floor(y / s) * s;
    if (std::abs(x - std::round(x / s) * s) < near) {
        const double j = std::round(x / s) * s;
        if (std::abs(y - cy - s) < near) return at(j, cy + s);
        return at(j, cy) + (y - cy) / s * (at(j, cy + s) - at(j, cy));
    }
    if (std::abs(y - std::round(y / s) * s) < near) {
        const double i = std::round(y / s) * s;
        return at(cx, i) + (x - cx) / s * (at(cx + s, i) - at(cx, i));
    }
    // On the diagonal from C = (cx + s, cy) to B = (cx, cy + s).
    EXPECT_NEAR(x - cx + y - cy, s, 1e-6);
    return at(cx + s, cy) + (y - cy) / s * (at(cx, cy + s) - at(cx + s, cy));
}

TEST(LayerDrape, PiecesEndOnTheCellsSidesAndDiagonalsAtTheSurfacesHeight) {
    const PixelGrid grid = [] {
        PixelGrid noisy = noisyGrid(12, 10, 3);
        noisy.fineHeights.resize(noisy.samples.size());
        for (size_t k = 0; k < noisy.samples.size(); ++k) noisy.fineHeights[k] = noisy.samples[k].h;
        return noisy;
    }();
    VectorLayer layer;
    layer.points = {{0.5, 0.25}, {9.75, 7.5}, {2, 8}};
    layer.lineEnds = {3};
    for (const int32_t step : {1, 2}) {
        SCOPED_TRACE(step);
        CellSource source;
        source.primaryGrid = &grid;
        source.step = step;
        const DrapedLayers draped = drapeLayers({layer}, source, frameWalkOf(source), 0);
        const std::vector<float>& v = draped.lineVertices;
        ASSERT_GT(v.size(), 6u * 12 / step);
        for (size_t k = 0; k + 2 < v.size(); k += 3) {
            const bool given = (v[k] == 9.75f && v[k + 1] == 7.5f) || (v[k] == 0.5f && v[k + 1] == 0.25f) ||
                               (v[k] == 2 && v[k + 1] == 8);
            if (given) continue;
            EXPECT_NEAR(v[k + 2], heightOnEdges(grid, step, v[k], v[k + 1]), 1e-3) << v[k] << ", " << v[k + 1];
        }
    }
}

}  // namespace

namespace {

// On the map view's coarser levels a dense track keeps its points three
// cells apart, and a sparse line is drawn in steps of at most three cells,
// so that it never cuts through the hills between its points.
TEST(LayerDrape, CoarseLevelsKeepPointsAFewCellsApartInShortSteps) {
    PixelGrid grid = makePixelGrid(64, 64);
    CellSource source;
    source.primaryGrid = &grid;
    VectorLayer dense, sparse;
    for (int k = 0; k <= 100; ++k) dense.points.push_back({5 + 0.5 * k, 10});
    dense.lineEnds = {static_cast<uint32_t>(dense.points.size())};
    sparse.points = {{2, 2}, {60, 40}};
    sparse.lineEnds = {2};
    const DrapedLayers draped = drapeLayers({dense, sparse}, source, frameWalkOf(source), 0, kMapLeastSpacing);
    for (size_t layer = 0; layer < 2; ++layer) {
        SCOPED_TRACE(layer);
        // Everything in the first row's runs, drawn in one call.
        const uint32_t first = draped.lineRuns[layer], end = draped.lineRuns[layer + 1];
        EXPECT_EQ(draped.lineRuns.back(), draped.lineRuns[draped.layers]);
        const VectorLayer& given = layer == 0 ? dense : sparse;
        const double length = layer == 0 ? 50 : std::hypot(58, 38);
        const uint32_t pieces = (end - first) / 2;
        EXPECT_EQ(pieces, static_cast<uint32_t>(std::ceil(length / kMapLeastSpacing - 1e-9)));
        for (uint32_t v = first; v < end; v += 2) {
            const float* a = &draped.lineVertices[3 * size_t{v}];
            EXPECT_LE(std::hypot(a[3] - a[0], a[4] - a[1]), kMapLeastSpacing + 1e-4);
        }
        EXPECT_FLOAT_EQ(draped.lineVertices[3 * size_t{first}], static_cast<float>(given.points.front().x));
        EXPECT_FLOAT_EQ(draped.lineVertices[3 * size_t{end} - 3], static_cast<float>(given.points.back().x));
    }
}

}  // namespace
