#include <cmath>
#include <cstdint>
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

namespace {

constexpr int kViewport = 160;

// Rough, many-coloured relief, so that triangles overlap, lines cross and
// neighbours differ in colour wherever the two ways of drawing could part.
PixelGrid noisyGrid(int32_t width, int32_t height, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    return gridOf(width, height, [&](int32_t, int32_t) {
        return makeSample(uint8_t(byte(random)), uint8_t(byte(random)), uint8_t(byte(random)));
    });
}

std::vector<uint8_t> framePixels() {
    std::vector<uint8_t> pixels(size_t{kViewport} * kViewport * 4);
    glReadPixels(0, 0, kViewport, kViewport, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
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

    // Draws the view's next frame through the cache and cell by cell from the
    // same orientation, expects the same primitives and the same pixels, then
    // moves the view and the orientation on by that frame.
    void expectSameFrame(ReliefView& view, const std::string& scene) {
        SCOPED_TRACE(scene);
        auto cellByCell = [&] {
            ReliefView v = view;
            Orientation o = orientation;
            renderFrameCellByCell(v, o);
        };
        auto cached = [&] {
            ReliefView v = view;
            Orientation o = orientation;
            renderFrame(v, o, cells);
        };
        const auto expected = captureFeedback(cellByCell);
        cellByCell();
        const std::vector<uint8_t> expectedPixels = framePixels();
        const auto drawn = captureFeedback(cached);
        cached();
        EXPECT_TRUE(framePixels() == expectedPixels);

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
};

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
    // The second frame is drawn from arrays built for the first.
    expectSameFrame(view, "first frame");
    expectSameFrame(view, "second frame");
    if (scene.heightDivisor != 0) {
        EXPECT_GT(litPixels(framePixels()), 500u);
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
                    Scene{"wirePaddedRows", 256, 40, 1, true, 128, 12}),
                     testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<Scene, bool>>& info) {
        return std::get<0>(info.param).name + (std::get<1>(info.param) ? "Shaded" : "");
    });

TEST_F(CellCacheTest, TheNextFrameFollowsEverythingTheCellsAreMadeOf) {
    PixelGrid primary = noisyGrid(33, 27, 1);
    const PixelGrid other = noisyGrid(29, 31, 2);
    const PixelGrid heights = noisyGrid(20, 18, 3);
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
        const AddressSpaceLimit limit(size_t{32} << 20);
        renderFrame(view, orientation, cells);
    }
    EXPECT_TRUE(framePixels() == expected);
    EXPECT_LT(cells.bytesHeld(), size_t{1} << 20);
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
