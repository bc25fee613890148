#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "grid/slice_driver.h"
#include "render/cell_geometry.h"
#include "render/cell_source.h"
#include "render/frame_walk.h"

// Cells per run: small enough that a run partly on screen adds little to
// draw, large enough that testing the runs costs nothing beside drawing.
constexpr int32_t kCellsPerRun = 32;

// Points stored per row for rows of the given number of points. Mesa's
// software vertex pipeline shares the transformed vertices of an indexed
// draw through a cache slotted by index modulo 256; rows a multiple of 256
// points long, give or take one, put a cell's near and far corners in each
// other's slot, and the cache then misses on most corners of every cell, so
// such rows are stretched by a few unused points.
int32_t paddedPointsPerRow(int32_t points);

// The runs of cells row r of the walk draws, in order: its cells in runs of
// up to kCellsPerRun, a cell touching a point without a height (which is
// not drawn, unless a ramp gives such points a colour) ending a run.
// visit(firstCell, endCell) is called for each.
template <typename Visit>
void forEachRun(const CellSource& source, const PixelGrid& heights, int32_t r, int32_t columns, Visit visit) {
    const int32_t step = source.step;
    const bool everyCellDrawn = heights.fineHeights.empty() || drawsNoData(source);
    auto drawn = [&](int32_t cell) { return everyCellDrawn || cellHasHeights(heights, r, cell * step, step); };
    for (int32_t cell = 0; cell < columns;) {
        if (!drawn(cell)) {
            ++cell;
            continue;
        }
        const int32_t first = cell;
        while (cell < columns && cell - first < kCellsPerRun && drawn(cell)) ++cell;
        visit(first, cell);
    }
}

// The floats of positions, and as many of colours, of the entries a row of
// that many wire cells is drawn from (render/wire_entries.h).
size_t wireEntryValues(int32_t columns);

// What the cached arrays of a frame hold, and so what they take: worked
// out before they are made, so that the memory budget reads the sizes the
// build then allocates.
struct CellLayout {
    int32_t rows = 0;
    int32_t columns = 0;
    // rows + 1 rows of pointsPerRow points each, or none when no cell is
    // drawn (see CellArrays).
    int32_t pointsPerRow = 0;
    bool wireframe = false;
    // The runs of the rows before row r, for r up to rows.
    std::vector<uint32_t> rowRuns;

    size_t points() const;
    size_t runs() const { return rowRuns.empty() ? 0 : rowRuns.back(); }
    // The indices of one row of cells, kept for the whole frame.
    size_t rowIndices() const;
    // The floats of positions, and as many of colours, that a row of wire
    // cells is drawn from (none for filled cells).
    size_t wireValues() const;
    // Every byte the arrays, the row indices and the wire entries take.
    size_t bytes() const;
};

// The layout of the walk's drawn cells in the source's mode. The runs of a
// picture follow from its width; those of an elevation model with points
// without data are counted on up to `threads` threads, each band ending at
// its next row once *stop is set (when given), the count then to be
// dropped. Throws std::bad_alloc when even the count of runs does not fit.
CellLayout cellLayoutOf(const CellSource& source, const FrameWalk& walk, unsigned threads,
                        const ThreadStarter& start = startThread, const std::atomic<bool>* stop = nullptr);
