#include "render/cell_arrays.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <thread>

#include "render/height_colours.h"

namespace {

size_t pointIndex(const CellArrays& arrays, int32_t row, int32_t column) {
    return static_cast<size_t>(row) * static_cast<size_t>(arrays.pointsPerRow) + static_cast<size_t>(column);
}

int32_t runsPerRow(int32_t columns) { return (columns + kCellsPerRun - 1) / kCellsPerRun; }

// Where a corner of wire cell k stands among its row's entries: corner A is
// the previous cell's C, or the row's first point.
uint32_t wireEntryOf(Corner corner, uint32_t cell) {
    switch (corner) {
    case Corner::A: return cell == 0 ? 0 : 3 * cell - 2;
    case Corner::C: return 3 * cell + 1;
    case Corner::B: return 3 * cell + 2;
    case Corner::D: return 3 * cell + 3;
    }
    return 0;
}

// Fills a band of cell rows: their points, and their runs with bounds.
class BandBuilder {
public:
    BandBuilder(const CellSource& view, CellArrays& arrays)
        : view_(view), heights_(heightSource(view)), colours_(view), arrays_(arrays) {}

    // Cell rows firstRow up to endRow, their runs appended to runs and each
    // row's count of them left in rowRuns[row + 1]. Their last row of far
    // corners is the next band's first row of points, which that band
    // stores; this one works it out again in scratch (3 pointsPerRow
    // floats) for the bounds.
    void build(int32_t firstRow, int32_t endRow, float* scratch, std::vector<CellRun>& runs) const {
        fillPointRow(firstRow, positionsOf(firstRow), coloursOf(firstRow));
        for (int32_t row = firstRow; row < endRow; ++row) {
            const int32_t next = row + 1;
            const bool stored = next < endRow || next == arrays_.rows;
            float* far = stored ? positionsOf(next) : scratch;
            fillPointRow(next, far, stored ? coloursOf(next) : nullptr);
            const size_t before = runs.size();
            appendRuns(row, positionsOf(row), far, runs);
            arrays_.rowRuns[static_cast<size_t>(next)] = static_cast<uint32_t>(runs.size() - before);
        }
    }

private:
    float* positionsOf(int32_t row) const { return &arrays_.positions[3 * pointIndex(arrays_, row, 0)]; }
    float* coloursOf(int32_t row) const { return &arrays_.colours[3 * pointIndex(arrays_, row, 0)]; }

    void fillPointRow(int32_t row, float* positions, float* colours) const {
        const int32_t s = view_.step;
        // The first row of points is no cell's corner B; any colour will do.
        const int32_t cellRow = std::max(row - 1, 0) * s;
        const std::vector<double> shades =
            colours ? rowShades(view_, heights_, cellRow, arrays_.columns + 1) : std::vector<double>{};
        for (int32_t column = 0; column <= arrays_.columns; ++column) {
            const glm::dvec3 p = pointPosition(view_, heights_, row * s, column * s);
            float* position = positions + 3 * column;
            position[0] = static_cast<float>(p.x);
            position[1] = static_cast<float>(p.y);
            position[2] = static_cast<float>(p.z);
            if (!colours) continue;
            const CellColour colour =
                cellColour(colours_.cellSample(cellRow, column * s), shades[static_cast<size_t>(column)]);
            float* c = colours + 3 * column;
            c[0] = colour.r;
            c[1] = colour.g;
            c[2] = colour.b;
        }
        const size_t used = 3 * static_cast<size_t>(arrays_.columns + 1);
        const size_t stored = 3 * static_cast<size_t>(arrays_.pointsPerRow);
        std::fill(positions + used, positions + stored, 0.0f);
        if (colours) std::fill(colours + used, colours + stored, 0.0f);
    }

    // The row's drawn cells in runs of up to kCellsPerRun, with their
    // bounds: a cell touching a point without a height ends a run.
    void appendRuns(int32_t row, const float* near, const float* far, std::vector<CellRun>& runs) const {
        const int32_t s = view_.step;
        const bool everyCellDrawn = heights_.fineHeights.empty() || drawsNoData(view_);
        auto drawn = [&](int32_t cell) { return everyCellDrawn || cellHasHeights(heights_, row * s, cell * s, s); };
        Bounds& rowBounds = arrays_.rowBounds[static_cast<size_t>(row)];
        rowBounds = Bounds{};
        for (int32_t cell = 0; cell < arrays_.columns;) {
            if (!drawn(cell)) {
                ++cell;
                continue;
            }
            CellRun run;
            run.firstCell = cell;
            while (cell < arrays_.columns && cell - run.firstCell < kCellsPerRun && drawn(cell)) ++cell;
            run.endCell = cell;
            // A run's cells have corners from its first column to its end.
            for (int32_t column = run.firstCell; column <= run.endCell; ++column) {
                run.bounds.include(near + 3 * column);
                run.bounds.include(far + 3 * column);
            }
            rowBounds.include(run.bounds);
            runs.push_back(run);
        }
    }

    const CellSource& view_;
    const PixelGrid& heights_;
    const HeightColours colours_;
    CellArrays& arrays_;
};

}  // namespace

int32_t rowStride(int32_t points) {
    int32_t stride = points;
    while (stride % 256 == 255 || stride % 256 <= 1) ++stride;
    return stride;
}

size_t cellArrayBytes(const FrameWalk& walk) {
    if (walk.drawnRows == 0) return 0;
    const auto rows = static_cast<size_t>(walk.drawnRows);
    const size_t points = (rows + 1) * static_cast<size_t>(rowStride(walk.drawnColumns + 1));
    const size_t runs = rows * static_cast<size_t>(runsPerRow(walk.drawnColumns));
    return 2 * 3 * points * sizeof(float) + runs * sizeof(CellRun) + (rows + 1) * sizeof(uint32_t) +
           rows * sizeof(Bounds);
}

CellArrays buildCellArrays(const CellSource& source, const FrameWalk& walk, unsigned threads) {
    CellArrays arrays;
    if (walk.drawnRows == 0) return arrays;
    arrays.rows = walk.drawnRows;
    arrays.columns = walk.drawnColumns;
    arrays.pointsPerRow = rowStride(walk.drawnColumns + 1);
    const size_t points = pointIndex(arrays, arrays.rows + 1, 0);
    arrays.positions.resize(3 * points);
    arrays.colours.resize(3 * points);
    const auto rows = static_cast<size_t>(arrays.rows);
    arrays.rowRuns.resize(rows + 1);
    arrays.rowBounds.resize(rows);

    const auto bands = static_cast<int32_t>(std::clamp<unsigned>(threads, 1, static_cast<unsigned>(arrays.rows)));
    auto firstRowOf = [&](int32_t band) { return static_cast<int32_t>(int64_t{arrays.rows} * band / bands); };
    std::vector<std::vector<float>> scratch(static_cast<size_t>(bands),
                                            std::vector<float>(3 * static_cast<size_t>(arrays.pointsPerRow)));
    // Each band's runs, room made here for a picture's, which has no gaps.
    std::vector<std::vector<CellRun>> bandRuns(static_cast<size_t>(bands));
    for (int32_t band = 0; band < bands; ++band)
        bandRuns[static_cast<size_t>(band)].reserve(static_cast<size_t>(firstRowOf(band + 1) - firstRowOf(band)) *
                                                    static_cast<size_t>(runsPerRow(arrays.columns)));
    // A worker thread cannot throw to the caller; it says so instead.
    std::vector<char> outOfMemory(static_cast<size_t>(bands), 0);
    const BandBuilder builder(source, arrays);
    auto buildBand = [&](int32_t band) {
        const auto k = static_cast<size_t>(band);
        try {
            builder.build(firstRowOf(band), firstRowOf(band + 1), scratch[k].data(), bandRuns[k]);
        } catch (const std::bad_alloc&) {
            outOfMemory[k] = 1;
        }
    };
    // The calling thread builds the first band; a band whose thread cannot
    // be started is built here too, after it. Throwing past started threads
    // would end the process.
    std::vector<std::thread> workers;
    workers.reserve(static_cast<size_t>(bands - 1));
    int32_t started = 1;
    try {
        for (; started < bands; ++started) workers.emplace_back(buildBand, started);
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
    buildBand(0);
    for (int32_t band = started; band < bands; ++band) buildBand(band);
    for (std::thread& worker : workers) worker.join();
    if (std::find(outOfMemory.begin(), outOfMemory.end(), 1) != outOfMemory.end()) throw std::bad_alloc();

    // The bands' runs one after another, each band let go once copied.
    for (size_t row = 0; row < rows; ++row) arrays.rowRuns[row + 1] += arrays.rowRuns[row];
    if (bands == 1) {
        arrays.runs = std::move(bandRuns[0]);
        return arrays;
    }
    arrays.runs.reserve(arrays.rowRuns[rows]);
    for (std::vector<CellRun>& runs : bandRuns) {
        arrays.runs.insert(arrays.runs.end(), runs.begin(), runs.end());
        runs = std::vector<CellRun>{};
    }
    return arrays;
}

uint32_t pointOfCorner(Corner corner, uint32_t a, uint32_t pointsPerRow) {
    const CornerOffset offset = offsetOf(corner);
    return a + static_cast<uint32_t>(offset.rows) * pointsPerRow + static_cast<uint32_t>(offset.columns);
}

std::vector<uint32_t> filledRowIndices(int32_t columns, int32_t pointsPerRow) {
    std::vector<uint32_t> indices;
    indices.reserve(kFilledCellCorners.size() * static_cast<size_t>(columns));
    for (uint32_t a = 0; a < static_cast<uint32_t>(columns); ++a)
        for (Corner corner : kFilledCellCorners)
            indices.push_back(pointOfCorner(corner, a, static_cast<uint32_t>(pointsPerRow)));
    return indices;
}

size_t wireEntryValues(int32_t columns) { return 3 * (1 + 3 * static_cast<size_t>(columns)); }

void fillWireCells(const CellArrays& arrays, int32_t row, int32_t firstCell, int32_t endCell, WireRow& entries) {
    const float* near = &arrays.positions[3 * pointIndex(arrays, row, 0)];
    const float* far = &arrays.positions[3 * pointIndex(arrays, row + 1, 0)];
    // A far point's colour is that of the cell above it, whose corner B it is.
    const float* cellColours = &arrays.colours[3 * pointIndex(arrays, row + 1, 0)];
    float* positions = entries.positions.data();
    float* colours = entries.colours.data();
    // Element by element: a copy of three floats becomes a call to memmove.
    auto put = [&](uint32_t entry, const float* position, const float* colour) {
        float* p = positions + 3 * size_t{entry};
        float* c = colours + 3 * size_t{entry};
        p[0] = position[0], p[1] = position[1], p[2] = position[2];
        c[0] = colour[0], c[1] = colour[1], c[2] = colour[2];
    };
    // Corner A of the first cell, which is also the previous cell's C.
    const auto first = static_cast<uint32_t>(firstCell);
    put(wireEntryOf(Corner::A, first), near + 3 * size_t{first}, cellColours + 3 * size_t{first == 0 ? 0 : first - 1});
    for (auto cell = first; cell < static_cast<uint32_t>(endCell); ++cell) {
        const size_t a = 3 * size_t{cell};
        put(wireEntryOf(Corner::C, cell), near + a + 3, cellColours + a);
        put(wireEntryOf(Corner::B, cell), far + a, cellColours + a);
        put(wireEntryOf(Corner::D, cell), far + a + 3, cellColours + a);
    }
}

std::vector<uint32_t> wireRowIndices(int32_t columns) {
    std::vector<uint32_t> indices;
    indices.reserve(kWireCellCorners.size() * static_cast<size_t>(columns));
    for (uint32_t cell = 0; cell < static_cast<uint32_t>(columns); ++cell)
        for (Corner corner : kWireCellCorners) indices.push_back(wireEntryOf(corner, cell));
    return indices;
}
