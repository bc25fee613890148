// glBeginQuery and the other entry points past GL 1.1, declared by the GL
// headers only when asked for.
#define GL_GLEXT_PROTOTYPES

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "frame_context.h"
#include "render/relief_frame.h"
#include "support/address_space_limit.h"
#include "support/feedback.h"
#include "support/fixtures.h"
#include "support/frame_readback.h"
#include "support/process_status.h"

namespace {

constexpr int kViewport = 160;

// The frames compared are of noisyGrid pictures, so that triangles overlap,
// lines cross and neighbours differ in colour wherever the two ways of
// drawing could part.
std::vector<uint8_t> framePixels() { return readColours(kViewport); }
std::vector<uint32_t> frameDepths() { return readDepths(kViewport); }

// How many primitives draw sends down GL's pipeline, before clipping.
GLuint primitivesSent(const std::function<void()>& draw) {
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    draw();
    glEndQuery(GL_PRIMITIVES_GENERATED);
    GLuint count = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &count);
    glDeleteQueries(1, &query);
    return count;
}

size_t litPixels(const std::vector<uint8_t>& pixels) {
    size_t lit = 0;
    for (size_t k = 0; k < pixels.size(); k += 4) lit += pixels[k] || pixels[k + 1] || pixels[k + 2];
    return lit;
}

class CellCacheTest : public testing::Test {
protected:
    void SetUp() override { prepareFrameContext(kViewport); }

    ReliefView viewOf(const PixelGrid& primary, const PixelGrid* heights = nullptr) {
        ReliefView view = startingReliefView(primary, heights);
        view.cellsPerUnit = 24;
        view.heightDivisor = 12;
        view.spinX = 0.9;
        view.spinY = 0.4;
        view.spinZ = 1.3;
        return view;
    }

    // The view's next frame, drawn from the same orientation without moving
    // either on.
    std::function<void()> nextFrame(const ReliefView& view, Culling culling) {
        return [=] {
            Orientation o = orientation;
            renderFrame(view, o, cells, culling);
        };
    }

    // Draws the view's next frame through the cache and cell by cell from the
    // same orientation, expects the same primitives, pixels and depths, then
    // moves the view and the orientation on by that frame.
    void expectSameFrame(ReliefView& view, const std::string& scene) {
        SCOPED_TRACE(scene);
        auto cellByCell = [&] {
            ReliefView v = view;
            Orientation o = orientation;
            renderFrameCellByCell(v, o);
        };
        const std::function<void()> cached = nextFrame(view, Culling::On);
        const auto expected = captureFeedback(cellByCell);
        cellByCell();
        const std::vector<uint8_t> expectedPixels = framePixels();
        const std::vector<uint32_t> expectedDepths = frameDepths();
        const auto drawn = captureFeedback(cached);
        cached();
        EXPECT_TRUE(framePixels() == expectedPixels);
        EXPECT_TRUE(frameDepths() == expectedDepths);

        ASSERT_EQ(drawn.size(), expected.size());
        for (size_t p = 0; p < drawn.size(); ++p) {
            ASSERT_EQ(drawn[p].kind, expected[p].kind) << "primitive " << p;
            ASSERT_EQ(drawn[p].vertices.size(), expected[p].vertices.size()) << "primitive " << p;
            for (size_t v = 0; v < drawn[p].vertices.size(); ++v) {
                const FedVertex& a = drawn[p].vertices[v];
                const FedVertex& b = expected[p].vertices[v];
                ASSERT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z) << "primitive " << p << " vertex " << v;
            }
            // Flat shading takes the colour of a primitive's last vertex.
            const FedVertex& a = drawn[p].vertices.back();
            const FedVertex& b = expected[p].vertices.back();
            ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b) << "primitive " << p;
        }
        renderFrame(view, orientation, cells);
    }

    Orientation orientation;
    CellCache cells;
};

struct Scene {
    std::string name;
    int32_t width, height;
    int32_t step;
    bool wireframe;
    double cellsPerUnit = 24;
    double heightDivisor = 12;
    bool smallerHeightGrid = false;
    // Moves the view and the orientation from where the scenes start.
    void (*place)(ReliefView&, Orientation&) = nullptr;
    // Lit pixels the frame must have beyond, unless heightDivisor is 0.
    int moreLitThan = 500;
    // Whether part of the picture lies outside the visible volume, so that
    // culling must send fewer primitives.
    bool culls = false;
};

void panToTheRight(ReliefView& view, Orientation&) { view.centerX = 0; }
void panOffThePicture(ReliefView& view, Orientation&) { view.centerX = -200; }
// No tilt and no spin: every row lies along the window's diagonal, the
// middle one through two of its corners.
void turnAlongTheDiagonal(ReliefView& view, Orientation& orientation) {
    orientation = Orientation();
    orientation.rotate(45, {0, 0, 1});
    view.spinX = view.spinY = view.spinZ = 0;
}

void PrintTo(const Scene& scene, std::ostream* out) { *out << scene.name; }

// Each scene plain and shaded.
class SceneTest : public CellCacheTest, public testing::WithParamInterface<std::tuple<Scene, bool>> {};

TEST_P(SceneTest, CachedCellsDrawTheSamePictureAsCellByCell) {
    const auto& [scene, shaded] = GetParam();
    const PixelGrid primary = noisyGrid(scene.width, scene.height, 7);
    const PixelGrid heights = noisyGrid(scene.width / 2 + 1, scene.height / 2, 8);
    ReliefView view = viewOf(primary, scene.smallerHeightGrid ? &heights : nullptr);
    view.step = scene.step;
    view.wireframe = scene.wireframe;
    view.shaded = shaded;
    view.cellsPerUnit = scene.cellsPerUnit;
    view.heightDivisor = scene.heightDivisor;
    orientation.rotate(60, {1, 0, 0});
    if (scene.place) scene.place(view, orientation);
    // The second frame is drawn from arrays built for the first.
    expectSameFrame(view, "first frame");
    expectSameFrame(view, "second frame");
    if (scene.heightDivisor != 0) {
        EXPECT_GT(static_cast<int>(litPixels(framePixels())), scene.moreLitThan);
    }
    if (scene.culls) {
        EXPECT_LT(primitivesSent(nextFrame(view, Culling::On)), primitivesSent(nextFrame(view, Culling::Off)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, SceneTest,
    testing::Combine(testing::Values(Scene{"filled", 37, 29, 1, false}, Scene{"wire", 37, 29, 1, true},
                    Scene{"filledStep2", 39, 30, 2, false}, Scene{"wireStep2", 39, 30, 2, true},
                    Scene{"filledStep3", 41, 31, 3, false}, Scene{"wireStep3", 41, 31, 3, true},
                    Scene{"filledSmallerHeights", 37, 29, 1, false, 24, 12, true},
                    Scene{"wireSmallerHeightsStep2", 37, 29, 2, true, 24, 12, true},
                    Scene{"filledMirrored", 38, 29, 1, false, -24, 12},
                    Scene{"wireMirrored", 38, 29, 1, true, -24, 12},
                    Scene{"filledFlatDivisor", 37, 29, 1, false, 24, 0},
                    Scene{"wireFlatDivisor", 37, 29, 1, true, 24, 0},
                    // 256 points a row, which the arrays store with padding.
                    Scene{"filledPaddedRows", 256, 40, 1, false, 128, 12},
                    Scene{"wirePaddedRows", 256, 40, 1, true, 128, 12},
                    // Most of the picture outside the visible volume.
                    Scene{"filledZoomedIn", 64, 48, 1, false, 6, 12, false, nullptr, 500, true},
                    Scene{"wireZoomedInStep2", 64, 48, 2, true, 6, 12, false, nullptr, 100, true},
                    Scene{"filledHalfOffScreen", 60, 40, 1, false, 30, 12, false, panToTheRight, 500, true},
                    Scene{"wireHalfOffScreen", 60, 40, 1, true, 30, 12, false, panToTheRight, 500, true},
                    Scene{"filledPannedOff", 37, 29, 1, false, 24, 12, false, panOffThePicture, -1, true},
                    Scene{"wirePannedOff", 37, 29, 1, true, 24, 12, false, panOffThePicture, -1, true},
                    Scene{"filledPastTheDepthRange", 37, 29, 1, false, 24, 3, false, nullptr, 100, true},
                    Scene{"wirePastTheDepthRange", 37, 29, 1, true, 24, 3, false, nullptr, 100, true},
                    Scene{"filledInvertedPastTheDepthRange", 37, 29, 1, false, 24, -3, false, nullptr, 100, true},
                    // Points GL cannot place: infinite x, NaN at the centre.
                    Scene{"wireNoCellsPerUnit", 37, 29, 1, true, 0, 12, false, nullptr, -1},
                    Scene{"filledRowsAcrossTheCorners", 96, 49, 1, false, 16, 12, false, turnAlongTheDiagonal, 500, true},
                    Scene{"wireRowsAcrossTheCorners", 96, 49, 1, true, 16, 12, false, turnAlongTheDiagonal, 500, true},
                    // Pictures one or two samples thin: no cells, or a single
                    // row or column of them.
                    Scene{"filledOneColumn", 1, 30, 1, false, 24, 12, false, nullptr, -1},
                    Scene{"wireOneRow", 30, 1, 1, true, 24, 12, false, nullptr, -1},
                    Scene{"filledTwoColumns", 2, 30, 1, false, 24, 12, false, nullptr, 20},
                    Scene{"wireTwoRows", 30, 2, 1, true, 24, 12, false, nullptr, 20},
                    Scene{"filledTwoRowsZoomedIn", 200, 2, 1, false, 12, 12, false, nullptr, 20, true}),
                     testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<Scene, bool>>& info) {
        return std::get<0>(info.param).name + (std::get<1>(info.param) ? "Shaded" : "");
    });

TEST_F(CellCacheTest, TheNextFrameFollowsEverythingTheCellsAreMadeOf) {
    PixelGrid primary = noisyGrid(33, 27, 1);
    const PixelGrid other = noisyGrid(29, 31, 2);
    PixelGrid heights = noisyGrid(20, 18, 3);
    ReliefView view = viewOf(primary);
    const std::pair<std::string, std::function<void()>> changes[] = {
        {"step", [&] { view.step = 2; }},
        {"cellsPerUnit", [&] { view.cellsPerUnit = 30; }},
        {"heightDivisor", [&] { view.heightDivisor = 6; }},
        {"centerX", [&] { view.centerX -= 5; }},
        {"centerY", [&] { view.centerY += 5; }},
        {"wireframe", [&] { view.wireframe = true; }},

        {"heightGrid", [&] { view.heightGrid = &heights; }},
        {"primaryGrid", [&] { view.primaryGrid = &other; }},
        {"primaryGrid back", [&] { view.primaryGrid = &primary; }},
        {"samples reloaded in place",
         [&] {
             primary = noisyGrid(33, 27, 4);
             ++view.primaryGeneration;
         }},
        {"reloaded at another size",
         [&] {
             primary = noisyGrid(25, 22, 5);
             ++view.primaryGeneration;
         }},
        // Each grid's own size tells a grid replaced in place apart, without
        // a new generation.
        {"replaced in place at another size", [&] { primary = noisyGrid(31, 24, 6); }},
        {"heights replaced in place at another size", [&] { heights = noisyGrid(22, 15, 7); }},
        {"shaded", [&] { view.shaded = true; }},
        {"filled shaded", [&] { view.wireframe = false; }},
        {"heightDivisor shaded", [&] { view.heightDivisor = 3; }},
        {"plain again", [&] { view.shaded = false; }},
    };
    expectSameFrame(view, "start");
    for (const auto& [name, change] : changes) {
        change();
        expectSameFrame(view, name);
    }
}

TEST_F(CellCacheTest, CellsTouchingPointsWithoutDataAreLeftOutAlike) {
    // Fine heights with holes of one point, of a run and of whole rows, at
    // the edges and inside, over colours of another grid.
    PixelGrid heights = noisyGrid(37, 29, 10);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> height(0, 255);
    heights.fineHeights.resize(heights.samples.size());
    for (float& h : heights.fineHeights) h = height(random);
    const float noData = std::nanf("");
    for (auto [i, j] : {std::pair{0, 0}, {5, 36}, {28, 17}, {12, 12}, {13, 13}})
        heights.fineHeights[heights.indexOf(i, j)] = noData;
    for (int32_t j = 3; j < 20; ++j) heights.fineHeights[heights.indexOf(20, j)] = noData;
    for (int32_t j = 0; j < 37; ++j) heights.fineHeights[heights.indexOf(8, j)] = noData;
    const PixelGrid colours = noisyGrid(37, 29, 12);
    const PixelGrid* primaries[] = {&heights, &colours};
    for (const PixelGrid* primary : primaries)
        for (bool wire : {false, true})
            for (int32_t step : {1, 2})
                for (bool shaded : {false, true}) {
                    ReliefView view = viewOf(*primary, primary == &colours ? &heights : nullptr);
                    view.wireframe = wire;
                    view.step = step;
                    view.shaded = shaded;
                    expectSameFrame(view, std::string(wire ? "wire" : "filled") + " step " + std::to_string(step) +
                                              (primary == &colours ? " under colours" : "") +
                                              (shaded ? " shaded" : ""));
                }
    EXPECT_GT(litPixels(framePixels()), 500u);
}

TEST_F(CellCacheTest, APictureTooBigForTheArraysIsStillDrawnCellByCell) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer's allocator aborts rather than fail under an address-space limit";
#endif
    // Four million cells, whose arrays need about 100 MB.
    const PixelGrid grid = noisyGrid(2048, 2048, 8);
    ReliefView view = viewOf(grid);
    view.cellsPerUnit = 1200;
    ReliefView reference = view;
    Orientation referenceOrientation = orientation;
    renderFrameCellByCell(reference, referenceOrientation);
    const std::vector<uint8_t> expected = framePixels();
    {
        // Only the arrays are made under the limit: GL's software renderer,
        // short of memory while drawing, would drop what it cannot bin.
        const AddressSpaceLimit limit(size_t{32} << 20);
        EXPECT_FALSE(cells.update(view));
    }
    renderFrame(view, orientation, cells);
    EXPECT_TRUE(framePixels() == expected);
    EXPECT_LT(cells.bytesHeld(), size_t{1} << 20);
}

size_t aMebibyte() { return size_t{1} << 20; }

TEST_F(CellCacheTest, ArraysOverTheMemoryBudgetAreNotBuiltAndTheFrameIsDrawnCellByCell) {
    // 60,000 cells, whose arrays need about 1.5 MB.
    const PixelGrid grid = noisyGrid(250, 240, 5);
    CellCache tight(aMebibyte);
    ReliefView view = viewOf(grid);
    view.cellsPerUnit = 150;
    Orientation referenceOrientation = orientation;
    renderFrameCellByCell(view, referenceOrientation);
    const std::vector<uint8_t> expectedPixels = framePixels();
    const std::vector<uint32_t> expectedDepths = frameDepths();
    renderFrame(view, orientation, tight);
    EXPECT_TRUE(framePixels() == expectedPixels);
    EXPECT_TRUE(frameDepths() == expectedDepths);
    EXPECT_FALSE(tight.update(view));
    EXPECT_EQ(tight.bytesHeld(), 0u);
    // A sixteenth of the cells fits.
    view.step = 4;
    EXPECT_TRUE(tight.update(view));
    EXPECT_GT(tight.bytesHeld(), 0u);
}

TEST_F(CellCacheTest, ARebuildNeverHoldsTheOldArraysBesideTheNew) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine";
#endif
    // Eleven million cells, whose arrays hold about 260 MiB.
    const PixelGrid grid = noisyGrid(3300, 3300, 6);
    ReliefView view = viewOf(grid);
    ASSERT_TRUE(cells.update(view));
    const size_t steady = processStatusKibibytes("VmRSS:");
    ASSERT_GT(steady * 1024, cells.bytesHeld());
    // Brings the high-water mark down to what is resident now. Where the
    // kernel does not allow it, the mark also covers the first build, which
    // only makes the check stricter.
    std::ofstream("/proc/self/clear_refs") << "5";
    view.centerX -= 5;
    ASSERT_TRUE(cells.update(view));
    EXPECT_LE(processStatusKibibytes("VmHWM:"), steady + steady / 20) << "steady " << steady << " KiB";
}

TEST_F(CellCacheTest, HoldsAtMostThirtyTwoBytesPerCell) {
    const PixelGrid grid = noisyGrid(256, 256, 9);
    for (bool wire : {false, true}) {
        for (int32_t step : {1, 2}) {
            ReliefView view = viewOf(grid);
            view.wireframe = wire;
            view.step = step;
            renderFrame(view, orientation, cells);
            const double cells255 = double(255 / step) * double(255 / step);
            EXPECT_LE(cells.bytesHeld(), 32 * cells255) << (wire ? "wire" : "filled") << " step " << step;
        }
    }
}

}  // namespace
