// What vector layers and the water cost: the frames of a fitted elevation
// model in the map view with a track of a million points draped on it
// against the same frames without, and the rebuild of the arrays of an
// 8192 x 8192 model with a water level against the same rebuild without.
// Each pair is timed in turn, round after round, and judged by the median
// of the rounds' ratios, so that other work on the machine weighs on both.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include <GL/freeglut.h>

#include "app/window/heap.h"
#include "app/window/window.h"
#include "grid/usable_cores.h"
#include "render/relief_frame.h"
#include "render/view_fit.h"

namespace {

constexpr int kRounds = 9;

// Rolling hills of fine heights from 0 to 255, 1000 to 3550 m.
PixelGrid hills(int32_t size) {
    PixelGrid grid = makePixelGrid(size, size);
    grid.fineHeights.resize(grid.samples.size());
    for (int32_t i = 0; i < size; ++i)
        for (int32_t j = 0; j < size; ++j) {
            const double x = 12.0 * j / size, y = 12.0 * i / size;
            const double h = 127.5 + 80 * std::sin(x) * std::cos(0.7 * y) + 40 * std::sin(9 * x + 5 * y);
            grid.fineHeights[grid.indexOf(i, j)] = static_cast<float>(h);
            const auto v = static_cast<uint8_t>(std::clamp(h, 0.0, 255.0));
            grid.samples[grid.indexOf(i, j)] = makeSample(v, static_cast<uint8_t>(255 - v), v);
        }
    grid.elevation = ElevationRange{1000, 3550, "m", true};
    return grid;
}

// A walk of points about a cell apart wandering over the grid, as a GPS
// track that samples every second does.
VectorLayer track(int32_t size, size_t points) {
    VectorLayer layer;
    double x = size / 2.0, y = size / 2.0, heading = 0;
    uint32_t state = 2463534242u;
    for (size_t k = 0; k < points; ++k) {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        heading += (state % 1000 / 1000.0 - 0.5) * 0.4;
        x += 0.8 * std::cos(heading);
        y += 0.8 * std::sin(heading);
        // Turned back at the edges.
        if (x < 1 || x > size - 2 || y < 1 || y > size - 2) heading += 3.14159265358979;
        x = std::clamp(x, 1.0, size - 2.0);
        y = std::clamp(y, 1.0, size - 2.0);
        layer.points.push_back({x, y});
    }
    layer.lineEnds = {static_cast<uint32_t>(layer.points.size())};
    return layer;
}

double millisecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    glFinish();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The mean times of a and b, each once a round in turn, and the median of
// the rounds' ratios of b to a.
struct Pair {
    double a = 0, b = 0, ratio = 0;
};
Pair inTurn(const std::function<void()>& a, const std::function<void()>& b, int rounds = kRounds) {
    a();
    b();
    std::vector<double> ratios;
    Pair pair;
    for (int round = 0; round < rounds; ++round) {
        const bool aFirst = round % 2 == 0;
        const double first = millisecondsOf(aFirst ? a : b), second = millisecondsOf(aFirst ? b : a);
        const double ta = aFirst ? first : second, tb = aFirst ? second : first;
        pair.a += ta / rounds;
        pair.b += tb / rounds;
        ratios.push_back(tb / ta);
    }
    std::sort(ratios.begin(), ratios.end());
    pair.ratio = ratios[ratios.size() / 2];
    return pair;
}

ReliefView fittedMap(const PixelGrid& grid, const GridPyramid& pyramid, const Orientation& start) {
    ReliefView view = startingReliefView(grid, nullptr);
    view.mode = ViewMode::Map;
    view.primaryPyramid = &pyramid;
    view.spinZ = 0;
    view.shaded = true;
    fitView(view, start.matrix());
    return view;
}

Orientation tilted() {
    Orientation start;
    start.rotate(60, {1, 0, 0});
    return start;
}

void benchLayers() {
    constexpr int32_t kSize = 4096;
    constexpr size_t kPoints = 1000000;
    const PixelGrid grid = hills(kSize);
    const GridPyramid pyramid = buildGridPyramid(grid, usableCores());
    const std::vector<VectorLayer> layers = {track(kSize, kPoints)};
    ReliefView with = fittedMap(grid, pyramid, tilted());
    with.layers = &layers;
    ReliefView without = with;
    without.layersShown = false;
    CellCache cells;
    LayerCache layerCache;
    const auto frames = [&](const ReliefView& view) {
        return [&] {
            Orientation orientation = tilted();
            for (int k = 0; k < 5; ++k) renderFrame(view, orientation, cells, layerCache);
        };
    };
    const Pair pair = inTurn(frames(without), frames(with));
    std::printf("layers %zu points: frame %.1f ms, without %.1f ms: %.2fx\n", kPoints, pair.b / 5, pair.a / 5,
                pair.ratio);
}

// The whole model at every sample, in the turning view, as w rebuilds it:
// the arrays of 67 million cells, a few rounds.
void benchWaterRebuild() {
    constexpr int32_t kSize = 8192;
    const PixelGrid grid = hills(kSize);
    const ReliefView plain = startingReliefView(grid, nullptr);
    ReliefView wet = plain;
    wet.water = WaterLevel{true, 2275};
    const auto rebuild = [](const ReliefView& view) {
        return [&view] {
            CellCache cells;
            if (!cells.update(view)) std::printf("the arrays do not fit in memory\n");
        };
    };
    const Pair pair = inTurn(rebuild(plain), rebuild(wet), 3);
    std::printf("%d x %d step 1: rebuild plain %.0f ms, water %.0f ms, water/plain %.2fx\n", kSize, kSize, pair.a,
                pair.b, pair.ratio);
    std::printf("water rebuild %d: %.0f ms\n", kSize, pair.b);
}

}  // namespace

int main(int argc, char** argv) {
    keepFreedHeap();  // as the viewer does
    glutInit(&argc, argv);
    openViewerWindow("reliefscope layer bench");
    initGlState();
    benchLayers();
    benchWaterRebuild();
}
