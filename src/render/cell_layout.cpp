/*
 * Works out how many points, runs, indices and bytes a frame's cached arrays take. cellLayoutOf
 * sets the dimensions, counts the runs of each row and sums the counts into offsets; the size
 * methods only read those results, so they are meaningful once it has returned.
 */
#include "render/cell_layout.h"

#include <new>

#include "render/cell_bounds.h"

// Lengths 255, 256 and 257 all become 258, the first whose remainder is above 1, while 300 stays
// 300.
int32_t paddedPointsPerRow(int32_t points) {
    int32_t stride = points;
    while (stride % 256 == 255 || stride % 256 <= 1) ++stride;
    return stride;
}

// One entry plus three for each cell, at three floats an entry: 10 columns take 31 entries, 93
// floats.
size_t wireEntryValues(int32_t columns) { return 3 * (1 + 3 * static_cast<size_t>(columns)); }

// The extra row holds the far corners of the last row of cells.
size_t CellLayout::points() const {
    return rows == 0 ? 0 : (static_cast<size_t>(rows) + 1) * static_cast<size_t>(pointsPerRow);
}

size_t CellLayout::rowIndices() const {
    const size_t corners = wireframe ? kWireCellCorners.size() : kFilledCellCorners.size();
    return rows == 0 ? 0 : corners * static_cast<size_t>(columns);
}

size_t CellLayout::wireValues() const { return wireframe && rows > 0 ? wireEntryValues(columns) : 0; }

size_t CellLayout::bytes() const {
    const size_t positionsAndColours = 2 * 3 * points() * sizeof(float);
    const size_t runBytes = runs() * sizeof(CellRun) + rowRuns.size() * sizeof(uint32_t);
    const size_t boundBytes = static_cast<size_t>(rows) * sizeof(Bounds);
    return positionsAndColours + runBytes + boundBytes + rowIndices() * sizeof(uint32_t) +
           2 * wireValues() * sizeof(float);
}

CellLayout cellLayoutOf(const CellSource& source, const FrameWalk& walk, unsigned threads,
                        const ThreadStarter& start, const std::atomic<bool>* stop) {
    CellLayout layout;
    layout.wireframe = source.wireframe;
    if (walk.drawnRows == 0) return layout;
    layout.rows = walk.drawnRows;
    layout.columns = walk.drawnColumns;
    layout.pointsPerRow = paddedPointsPerRow(walk.drawnColumns + 1);
    const auto rows = static_cast<size_t>(layout.rows);
    // Element 0 stays 0 and row k's count goes to element k + 1, so that summing in place leaves
    // each row's starting offset.
    layout.rowRuns.resize(rows + 1);
    const PixelGrid& heights = heightSource(source);
    const int32_t s = source.step;
    if (heights.fineHeights.empty() || drawsNoData(source)) {
        // Every cell of a picture is drawn, and every cell where points
        // without data are: whole runs and a part.
        const auto perRow = static_cast<uint32_t>((layout.columns + kCellsPerRun - 1) / kCellsPerRun);
        // Rounded up: 70 columns make runs of 32, 32 and 6, so 3 for the row.
        for (size_t row = 0; row < rows; ++row) layout.rowRuns[row + 1] = perRow;
    } else {
        const int32_t slices = slicesOf(layout.rows, threads);
        const bool counted = runSlices(slices, threads, [&](int32_t slice) {
            const int32_t end = firstRowOfSlice(layout.rows, slice + 1, slices);
            // Each slice writes only the elements of its own rows, so the threads need no lock.
            // Rows left out after a stop keep a count of 0, which makes the total too small to
            // use.
            for (int32_t row = firstRowOfSlice(layout.rows, slice, slices);
                 row < end && !(stop && stop->load(std::memory_order_relaxed)); ++row) {
                uint32_t runs = 0;
                forEachRun(source, heights, row * s, layout.columns, [&](int32_t, int32_t) { ++runs; });
                layout.rowRuns[static_cast<size_t>(row) + 1] = runs;
            }
        }, start);
        if (!counted) throw std::bad_alloc();
    }
    // Counts of 3, 0 and 2 become 0, 3, 3, 5; the last element is the total that runs() returns.
    for (size_t row = 0; row < rows; ++row) layout.rowRuns[row + 1] += layout.rowRuns[row];
    return layout;
}
