// Times frames of a relief drawn cell by cell, drawn from the cached arrays,
// and, as the rasteriser's floor for the same work, drawn as one array call
// with no turn between rows; then the same arrays drawn with and without
// culling, in the fitted views and in the viewer's start-up view of big
// pictures, the arrays' build on one thread and on all, and the time from
// a big picture in memory to its first frame, what shading adds to a
// rebuild, and the map view of fitted pictures against the picture view.
// Prints one line per case and, last, the ratios the work is judged by.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <GL/freeglut.h>
#include <sys/resource.h>

#include "app/window/heap.h"
#include "app/window/window.h"
#include "grid/usable_cores.h"
#include "terrain/colour_ramp.h"
#include "render/cell_arrays.h"
#include "render/map_view.h"
#include "render/relief_frame.h"
#include "render/view_fit.h"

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

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double millisecondsPerFrame(int frames, const std::function<void()>& frame) {
    frame();  // settle caches and build anything built on first use
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < frames; ++k) {
        frame();
        glFinish();
    }
    return millisecondsSince(start) / frames;
}

// Frames drawn each way in turn, every way from the same orientation in a
// round and the order turned round by round, so that a machine shared with
// other work slows no way more than another. Returns each way's mean frame
// time and, for each way, the median over the rounds of its time over the
// first way's. Leaves the orientation where the first way left it.
struct PairedFrames {
    std::vector<double> milliseconds;
    std::vector<double> ratioToFirst;
};

PairedFrames pairedFrames(int rounds, Orientation& orientation,
                          const std::vector<std::function<void(Orientation&)>>& ways) {
    const size_t n = ways.size();
    for (const auto& way : ways) {
        Orientation settle = orientation;
        way(settle);
        glFinish();
    }
    std::vector<double> total(n, 0);
    std::vector<std::vector<double>> ratios(n);
    for (int round = 0; round < rounds; ++round) {
        std::vector<double> spent(n);
        Orientation next;
        for (size_t k = 0; k < n; ++k) {
            const size_t way = (k + static_cast<size_t>(round)) % n;
            Orientation o = orientation;
            const auto start = std::chrono::steady_clock::now();
            ways[way](o);
            glFinish();
            spent[way] = millisecondsSince(start);
            if (way == 0) next = o;
        }
        orientation = next;
        for (size_t way = 0; way < n; ++way) {
            total[way] += spent[way];
            ratios[way].push_back(spent[way] / spent[0]);
        }
    }
    PairedFrames paired;
    for (size_t way = 0; way < n; ++way) {
        paired.milliseconds.push_back(total[way] / rounds);
        std::sort(ratios[way].begin(), ratios[way].end());
        const size_t middle = ratios[way].size() / 2;
        paired.ratioToFirst.push_back(ratios[way].size() % 2 ? ratios[way][middle]
                                                              : (ratios[way][middle - 1] + ratios[way][middle]) / 2);
    }
    return paired;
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

// A wire frame as the viewer drew it before culling: every row's entries
// filled afresh, one append at a time, then the whole row drawn.
void drawWireRowsAsBefore(const ReliefView& view, Orientation& orientation, const CellArrays& arrays,
                          const std::vector<uint32_t>& rowIndices) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glShadeModel(GL_FLAT);
    const glm::dmat3 turn = rowTurn(view.spinX, view.spinY, view.spinZ);
    std::vector<float> positions, colours;
    auto append = [](std::vector<float>& to, const float* from) { to.insert(to.end(), from, from + 3); };
    const auto stride = 3 * static_cast<size_t>(arrays.pointsPerRow);
    for (int32_t row = 0; row < frameWalkOf(view).rows; ++row) {
        orientation.load();
        if (row < arrays.rows) {
            positions.clear();
            colours.clear();
            const float* near = &arrays.positions[row * stride];
            const float* far = near + stride;
            const float* cellColours = &arrays.colours[(row + 1) * stride];
            append(positions, near);
            append(colours, cellColours);
            for (size_t a = 0; a < 3 * static_cast<size_t>(arrays.columns); a += 3) {
                append(positions, near + a + 3);
                append(positions, far + a);
                append(positions, far + a + 3);
                for (int k = 0; k < 3; ++k) append(colours, cellColours + a);
            }
            glVertexPointer(3, GL_FLOAT, 0, positions.data());
            glColorPointer(3, GL_FLOAT, 0, colours.data());
            glDrawElements(GL_LINES, static_cast<GLsizei>(rowIndices.size()), GL_UNSIGNED_INT, rowIndices.data());
        }
        orientation.turn(turn);
    }
    orientation.reorthonormalise();
    orientation.load();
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
    return millisecondsSince(start);
}

double peakMebibytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

const char* modeName(bool wire) { return wire ? "wire" : "filled"; }

// The current fitted views: reference, cached and floor, then the cached
// cells with and without culling and, for wire cells, the rows as drawn
// before. The second kind of line is kept for after the first.
void benchFittedViews(double& minSpeedup, double& minFittedCulling, std::vector<std::string>& cullingLines) {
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
                const double rebuild = millisecondsSince(buildStart);
                const Orientation beforeCached = orientation;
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
                    size, size, modeName(wire), step, reference, cached, floor, speedup, cached / floor, rebuild,
                    cells.bytesHeld() / cellCount, peakMebibytes());
                std::fflush(stdout);

                // Culled against unculled and, for wire cells, against the rows
                // as drawn before, each pair frame by frame in turn from where
                // the cached frames started: with two ways taken in turn, each
                // follows the other as often as itself. Some six seconds of each
                // way, in an odd number of rounds.
                const int rounds = std::clamp(static_cast<int>(3000 / cached), 3, 20) * 2 + 1;
                Orientation paired = beforeCached;
                const std::function<void(Orientation&)> culled = [&](Orientation& o) { renderFrame(view, o, cells); };
                const PairedFrames unculled = pairedFrames(
                    rounds, paired, {culled, [&](Orientation& o) { renderFrame(view, o, cells, Culling::Off); }});
                minFittedCulling = std::min(minFittedCulling, unculled.ratioToFirst[1]);
                char line[256];
                int used = std::snprintf(line, sizeof line,
                                         "%4d x %-4d  %-6s  step %d  fitted    culled %8.1f ms  unculled %8.1f ms  "
                                         "unculled/culled %4.2f",
                                         size, size, modeName(wire), step, unculled.milliseconds[0],
                                         unculled.milliseconds[1], unculled.ratioToFirst[1]);
                if (wire) {
                    const std::vector<uint32_t> rowIndices = wireRowIndices(arrays.columns);
                    paired = beforeCached;
                    const PairedFrames asBefore = pairedFrames(
                        rounds, paired,
                        {culled, [&](Orientation& o) { drawWireRowsAsBefore(view, o, arrays, rowIndices); }});
                    std::snprintf(line + used, sizeof line - size_t(used),
                                  "  rows as before %8.1f ms  before/culled %4.2f", asBefore.milliseconds[1],
                                  asBefore.ratioToFirst[1]);
                }
                cullingLines.push_back(line);
            }
        }
    }
}

// The viewer's start-up view of big pictures, tilted 60 degrees, with and
// without culling; for the 8192 picture, first the time from the picture in
// memory to its first frame. Returns the filled culled frames at 1024 and
// 8192 and the smallest culling speed-up at 2048 and above.
struct StartupFigures {
    double filled1024 = 0, filled8192 = 0;
    double minCulling = 1e300;
};

StartupFigures benchStartupView() {
    StartupFigures figures;
    for (int32_t size : {1024, 2048, 4096, 8192}) {
        const PixelGrid grid = landscape(size);
        const int rounds = size <= 2048 ? 6 : 2;
        for (bool wire : {false, true}) {
            ReliefView view = startingReliefView(grid, nullptr);
            view.wireframe = wire;
            Orientation orientation;
            orientation.rotate(60, {1, 0, 0});
            CellCache cells;
            if (size == 8192 && !wire) {
                const auto start = std::chrono::steady_clock::now();
                cells.update(view);
                const double arrays = millisecondsSince(start);
                renderFrame(view, orientation, cells);
                glFinish();
                const double total = millisecondsSince(start);
                std::printf("%4d x %-4d  picture in memory to its first frame %8.1f ms  (arrays %.1f ms, frame %.1f ms)\n",
                            size, size, total, arrays, total - arrays);
                orientation = Orientation();
                orientation.rotate(60, {1, 0, 0});
            }
            cells.update(view);
            const PairedFrames paired =
                pairedFrames(rounds, orientation,
                             {[&](Orientation& o) { renderFrame(view, o, cells); },
                              [&](Orientation& o) { renderFrame(view, o, cells, Culling::Off); }});
            const double culled = paired.milliseconds[0];
            std::printf("%4d x %-4d  %-6s  start-up  culled %8.1f ms  unculled %8.1f ms  unculled/culled %6.2f  "
                        "peak %6.0f MiB\n",
                        size, size, modeName(wire), culled, paired.milliseconds[1], paired.ratioToFirst[1],
                        peakMebibytes());
            std::fflush(stdout);
            if (!wire && size == 1024) figures.filled1024 = culled;
            if (!wire && size == 8192) figures.filled8192 = culled;
            if (size >= 2048) figures.minCulling = std::min(figures.minCulling, paired.ratioToFirst[1]);
        }
    }
    return figures;
}

// The arrays of a 4096 x 4096 picture built on one thread and on all;
// returns the speed-up and the number of threads.
double benchBuild(unsigned& threads) {
    constexpr int32_t kSize = 4096;
    const PixelGrid grid = landscape(kSize);
    const ReliefView view = startingReliefView(grid, nullptr);
    const FrameWalk walk = frameWalkOf(view);
    threads = usableCores();
    auto timeBuild = [&](unsigned n) {
        double best = 1e300;
        for (int k = 0; k < 2; ++k) {
            const auto start = std::chrono::steady_clock::now();
            const CellArrays arrays = buildCellArrays(view, cellLayoutOf(view, walk, n), n);
            best = std::min(best, millisecondsSince(start));
        }
        return best;
    };
    const double one = timeBuild(1);
    const double all = timeBuild(threads);
    std::printf("%4d x %-4d  array build  1 thread %8.1f ms  %u threads %8.1f ms\n", kSize, kSize, one, threads, all);
    return one / all;
}

// Rebuilds of each view into an empty cache, by pairedFrames: each view's
// mean time and the median over the rounds of its time over the first's.
PairedFrames pairedRebuilds(int rounds, const std::vector<const ReliefView*>& views) {
    std::vector<std::function<void(Orientation&)>> ways;
    for (const ReliefView* view : views) ways.push_back([view](Orientation&) { rebuildMilliseconds(*view); });
    Orientation unused;
    return pairedFrames(rounds, unused, ways);
}

// Shading computes each cell's normal from its four corners while the
// arrays are built; drawing them costs the same.
void benchShadedRebuild() {
    const PixelGrid grid = landscape(2048);
    ReliefView plainView = startingReliefView(grid, nullptr);
    plainView.cellsPerUnit = 1024;
    ReliefView shadedView = plainView;
    shadedView.shaded = true;
    const PairedFrames rebuilt = pairedRebuilds(9, {&plainView, &shadedView});
    std::printf("2048 x 2048  filled  step 1  rebuild plain %6.1f ms  shaded %6.1f ms  shaded/plain %4.2fx\n",
                rebuilt.milliseconds[0], rebuilt.milliseconds[1], rebuilt.ratioToFirst[1]);
}

// An elevation model's rebuild coloured by the terrain ramp and shaded by
// four lights, each against the plain rebuild: the ramp looks up each
// cell's colour among its stops, the four lights weigh each cell's normal
// four times.
void benchTerrainRebuild() {
    PixelGrid dem = landscape(2048);
    dem.fineHeights.resize(dem.samples.size());
    for (size_t k = 0; k < dem.samples.size(); ++k) dem.fineHeights[k] = dem.samples[k].h + 0.25f;
    dem.elevation.low = -200;
    dem.elevation.high = 3000;
    dem.elevation.unit = "m";
    const ColourRamp terrain = builtInRamp("terrain", dem.elevation, true);
    ReliefView plainView = startingReliefView(dem, nullptr);
    plainView.cellsPerUnit = 1024;
    ReliefView rampView = plainView;
    rampView.ramp = &terrain;
    ReliefView fourLights = plainView;
    fourLights.shaded = true;
    fourLights.light.multidirectional = true;
    const PairedFrames rebuilt = pairedRebuilds(9, {&plainView, &rampView, &fourLights});
    std::printf("2048 x 2048  elevation     rebuild plain %6.1f ms  ramp %6.1f ms  ramp/plain %4.2fx  "
                "four lights %6.1f ms  four lights/plain %4.2fx\n",
                rebuilt.milliseconds[0], rebuilt.milliseconds[1], rebuilt.ratioToFirst[1], rebuilt.milliseconds[2],
                rebuilt.ratioToFirst[2]);
}

// The map view of pictures fitted in the window, 1024 to 8192 a side, filled
// and wire, against the picture view of the same fitted pictures drawn
// unculled; and the pyramid of the 8192 picture built on every core.
struct MapFigures {
    double growth = 0;                // the larger of filled and wire, 8192 over 1024
    double minSpeedupAt8192 = 1e300;  // the picture view's frame over the map view's
    double pyramidMilliseconds = 0;
    unsigned threads = 1;
};

MapFigures benchMapView() {
    MapFigures figures;
    figures.threads = usableCores();
    double at1024[2] = {0, 0};
    for (int32_t size : {1024, 2048, 4096, 8192}) {
        const PixelGrid grid = landscape(size);
        const auto buildStart = std::chrono::steady_clock::now();
        const GridPyramid pyramid = buildGridPyramid(grid, figures.threads);
        const double build = millisecondsSince(buildStart);
        if (size == 8192) figures.pyramidMilliseconds = build;
        for (bool wire : {false, true}) {
            Orientation start;
            start.rotate(60, {1, 0, 0});
            ReliefView map = startingReliefView(grid, nullptr);
            map.mode = ViewMode::Map;
            map.primaryPyramid = &pyramid;
            map.spinX = map.spinY = 0;
            map.spinZ = 0.005;  // a degree a frame
            map.wireframe = wire;
            fitView(map, start.matrix());
            ReliefView picture = map;
            picture.mode = ViewMode::Turning;
            picture.primaryPyramid = nullptr;
            picture.spinZ = 0;
            fitView(picture, start.matrix());

            CellCache mapCells;
            Orientation orientation = start;
            const double mapFrame = millisecondsPerFrame(10, [&] { renderFrame(map, orientation, mapCells); });
            GLint viewport[4];
            glGetIntegerv(GL_VIEWPORT, viewport);
            const int32_t level = detailLevel(map.cellsPerUnit, seenInMapView(start.matrix()), viewport[2],
                                              viewport[3], mapLevels(map), map.rowSpacing);
            CellCache pictureCells;
            orientation = start;
            const double pictureFrame = millisecondsPerFrame(
                size <= 2048 ? 3 : 1, [&] { renderFrame(picture, orientation, pictureCells, Culling::Off); });
            std::printf("%4d x %-4d  %-6s  map view fitted %8.1f ms  level %d  picture view unculled %9.1f ms  "
                        "speed-up %7.2fx  pyramid %6.1f ms  peak %6.0f MiB\n",
                        size, size, modeName(wire), mapFrame, level, pictureFrame, pictureFrame / mapFrame, build,
                        peakMebibytes());
            std::fflush(stdout);
            if (size == 1024) at1024[wire] = mapFrame;
            if (size == 8192) {
                figures.growth = std::max(figures.growth, mapFrame / at1024[wire]);
                figures.minSpeedupAt8192 = std::min(figures.minSpeedupAt8192, pictureFrame / mapFrame);
            }
        }
    }
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    keepFreedHeap();  // as the viewer does
    glutInit(&argc, argv);
    openViewerWindow("reliefscope render bench");
    initGlState();

    double minSpeedup = 1e300;
    double minFittedCulling = 1e300;
    std::vector<std::string> cullingLines;
    benchFittedViews(minSpeedup, minFittedCulling, cullingLines);
    for (const std::string& line : cullingLines) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    const StartupFigures startup = benchStartupView();
    unsigned threads = 1;
    const double buildSpeedup = benchBuild(threads);
    benchShadedRebuild();
    benchTerrainRebuild();
    const MapFigures map = benchMapView();

    std::printf("start-up view growth 1024 -> 8192: %.2fx\n", startup.filled8192 / startup.filled1024);
    std::printf("culling speed-up at the start-up view, 2048 and above: %.2fx\n", startup.minCulling);
    std::printf("fitted view, culled vs unculled, min: %.2fx\n", minFittedCulling);
    std::printf("array build speed-up, %u threads: %.2fx\n", threads, buildSpeedup);
    std::printf("min speedup at 1024 and above: %.2fx\n", minSpeedup);
    std::printf("map view fitted growth 1024 -> 8192: %.2fx\n", map.growth);
    std::printf("map view fitted speed-up at 8192: %.2fx\n", map.minSpeedupAt8192);
    std::printf("pyramid build 8192: %.0f ms on %u threads\n", map.pyramidMilliseconds, map.threads);
}
