// Times frames of a relief drawn cell by cell, drawn from the cached arrays,
// and, as the rasteriser's floor for the same work, drawn as one array call
// with no turn between rows. Prints one line per case, the smallest speed-up
// of the cache on the big pictures, and last what shading adds to a rebuild.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include <GL/freeglut.h>
#include <sys/resource.h>

#include "app/heap.h"
#include "app/window.h"
#include "render/cell_arrays.h"
#include "render/relief_frame.h"

namespace {

// Rolling hills with a fine ripple, coloured by height, so that the relief
// folds and every cell has a slope.
PixelGrid landscape(int32_t size) {
    PixelGrid grid = makePixelGrid(size, size);
    for (int32_t i = 0; i < size; ++i) {
        for (int32_t j = 0; j < size; ++j) {
            const double x = 12.0 * j / size, y = 12.0 * i / size;
            const double h = 0.5 + 0.3 * std::sin(x) * std::cos(0.7 * y) + 0.2 * std::sin(9 * x + 5 * y);
            const auto v = static_cast<uint8_t>(std::clamp(h, 0.0, 1.0) * 255);
            grid.row(i)[j] = makeSample(v, static_cast<uint8_t>(255 - v), static_cast<uint8_t>(v / 2));
        }
    }
    return grid;
}

double millisecondsPerFrame(int frames, const std::function<void()>& frame) {
    frame();  // settle caches and build anything built on first use
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < frames; ++k) {
        frame();
        glFinish();
    }
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / frames;
}

// Every cell of the arrays in one index list, as the rows draw them. Wire
// cells use the shared points as they are, which colours some segments
// from a neighbour: the same work for the rasteriser.
std::vector<uint32_t> allCellIndices(const CellArrays& arrays, bool wire) {
    const auto pointsPerRow = static_cast<uint32_t>(arrays.pointsPerRow);
    const std::vector<uint32_t> filledRow = filledRowIndices(arrays.columns, arrays.pointsPerRow);
    std::vector<uint32_t> indices;
    for (uint32_t row = 0; row < static_cast<uint32_t>(arrays.rows); ++row) {
        const uint32_t first = row * pointsPerRow;
        if (!wire) {
            for (uint32_t index : filledRow) indices.push_back(first + index);
            continue;
        }
        for (uint32_t a = first; a < first + static_cast<uint32_t>(arrays.columns); ++a)
            for (Corner corner : kWireCellCorners) indices.push_back(pointOfCorner(corner, a, pointsPerRow));
    }
    return indices;
}

void drawAllAtOnce(const CellArrays& arrays, const std::vector<uint32_t>& indices, bool wire) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glShadeModel(GL_FLAT);
    glVertexPointer(3, GL_FLOAT, 0, arrays.positions.data());
    glColorPointer(3, GL_FLOAT, 0, arrays.colours.data());
    glDrawElements(wire ? GL_LINES : GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT,
                   indices.data());
    glShadeModel(GL_SMOOTH);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// The time to build the arrays for view into an empty cache, as a key press
// that changes them does.
double rebuildMilliseconds(const ReliefView& view) {
    const auto start = std::chrono::steady_clock::now();
    CellCache cells;
    cells.update(view);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double peakMebibytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    keepFreedHeap();  // as the viewer does
    glutInit(&argc, argv);
    openViewerWindow("reliefscope render bench");
    initGlState();

    double minSpeedup = 1e300;
    for (int32_t size : {256, 1024, 2048}) {
        const PixelGrid grid = landscape(size);
        const int frames = size == 256 ? 20 : size == 1024 ? 4 : 3;
        for (bool wire : {false, true}) {
            for (int32_t step : {1, 2}) {
                ReliefView view = startingReliefView(grid, nullptr);
                view.cellsPerUnit = size / 2.0;
                view.wireframe = wire;
                view.step = step;
                Orientation orientation;
                orientation.rotate(60, {1, 0, 0});

                const double reference =
                    millisecondsPerFrame(frames, [&] { renderFrameCellByCell(view, orientation); });

                const auto buildStart = std::chrono::steady_clock::now();
                CellCache cells;
                cells.update(view);
                const std::chrono::duration<double, std::milli> rebuild =
                    std::chrono::steady_clock::now() - buildStart;
                const double cached = millisecondsPerFrame(frames, [&] { renderFrame(view, orientation, cells); });

                const CellArrays& arrays = cells.arrays();
                const std::vector<uint32_t> indices = allCellIndices(arrays, wire);
                orientation.load();
                const double floor = millisecondsPerFrame(frames, [&] { drawAllAtOnce(arrays, indices, wire); });

                const double cellCount = double(arrays.rows) * arrays.columns;
                const double speedup = reference / cached;
                if (size >= 1024) minSpeedup = std::min(minSpeedup, speedup);
                std::printf(
                    "%4d x %-4d  %-6s  step %d  reference %8.1f ms  cached %8.1f ms  floor %8.1f ms  "
                    "speed-up %5.2fx  cached/floor %4.2f  rebuild %6.1f ms  cache %4.1f B/cell  peak %6.0f MiB\n",
                    size, size, wire ? "wire" : "filled", step, reference, cached, floor, speedup, cached / floor,
                    rebuild.count(), cells.bytesHeld() / cellCount, peakMebibytes());
                std::fflush(stdout);
            }
        }
    }
    std::printf("min speedup at 1024 and above: %.2fx\n", minSpeedup);

    // Shading computes each cell's normal from its four corners while the
    // arrays are built; drawing them costs the same.
    const PixelGrid grid = landscape(2048);
    ReliefView plainView = startingReliefView(grid, nullptr);
    plainView.cellsPerUnit = 1024;
    ReliefView shadedView = plainView;
    shadedView.shaded = true;
    // Means of three builds each, taken in turn so that a change in the
    // machine's load falls on both.
    double plain = 0, shaded = 0;
    for (int k = 0; k < 3; ++k) {
        plain += rebuildMilliseconds(plainView) / 3;
        shaded += rebuildMilliseconds(shadedView) / 3;
    }
    std::printf("2048 x 2048  filled  step 1  rebuild plain %6.1f ms  shaded %6.1f ms  shaded/plain %4.2fx\n", plain,
                shaded, shaded / plain);
}
