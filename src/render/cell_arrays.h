#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "grid/uninitialised_allocator.h"
#include "grid/slice_driver.h"
#include "render/cell_bounds.h"
#include "render/cell_layout.h"
#include "render/cell_source.h"

using FloatArray = std::vector<float, UninitialisedAllocator<float>>;

// The cells a frame draws, as vertex arrays. Neighbouring cells share their
// corner points, so each point is stored once. The cells are drawn flat
// shaded, which colours each triangle or segment from its last vertex, so a
// point carries the colour of the cell whose corner B it is: both triangles
// of a filled cell end on B.
//
// Positions are the doubles of pointPosition narrowed to float, just as GL
// narrows what glVertex3d is given.
struct CellArrays {
    int32_t rows = 0;
    int32_t columns = 0;
    // rows + 1 rows of pointsPerRow points each, or none when no cell is
    // drawn. A row's first columns + 1 points are its own; the rest, if any,
    // are padding that keeps the rows apart (see paddedPointsPerRow) and holds zeros.
    int32_t pointsPerRow = 0;
    FloatArray positions;
    FloatArray colours;
    // The cells of each row in runs with their bounds, so that a frame can
    // leave out what cannot be seen: row r's runs are runs[rowRuns[r]] up to
    // runs[rowRuns[r + 1]], and rowBounds[r] holds them all.
    std::vector<CellRun> runs;
    std::vector<uint32_t> rowRuns;
    std::vector<Bounds> rowBounds;

    // Where the first point of a row of points stands among all of them.
    size_t firstPointOf(int32_t row) const {
        return static_cast<size_t>(row) * static_cast<size_t>(pointsPerRow);
    }
};

// Builds the arrays the layout describes, allocating just what it says, in
// slices of rows on up to `threads` threads; the bytes are the same for any
// number, and whatever threads can be had. Throws std::bad_alloc when they
// do not fit in memory. Once *stop is set (when given), each band ends at
// its next row and the arrays are left part filled, to be dropped.
CellArrays buildCellArrays(const CellSource& source, CellLayout layout, unsigned threads,
                           const ThreadStarter& start = startThread, const std::atomic<bool>* stop = nullptr);

// The index of a corner of the cell whose corner A is point a, in arrays of
// pointsPerRow points a row.
uint32_t pointOfCorner(Corner corner, uint32_t a, uint32_t pointsPerRow);

// One row of filled cells, in the order of kFilledCellCorners, as indices
// from the row's first point.
std::vector<uint32_t> filledRowIndices(int32_t columns, int32_t pointsPerRow);
