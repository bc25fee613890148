#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "render/cell_bounds.h"
#include "render/cell_geometry.h"
#include "render/frame_walk.h"
#include "render/cell_source.h"

// Leaves the elements of a vector uninitialised when it is sized: the
// build writes every one, and zeroing a big picture's arrays first would
// take about as long as filling them.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <typename U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    template <typename U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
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
    // are padding that keeps the rows apart (see rowStride) and holds zeros.
    int32_t pointsPerRow = 0;
    FloatArray positions;
    FloatArray colours;
    // The cells of each row in runs with their bounds, so that a frame can
    // leave out what cannot be seen: row r's runs are runs[rowRuns[r]] up to
    // runs[rowRuns[r + 1]], and rowBounds[r] holds them all.
    std::vector<CellRun> runs;
    std::vector<uint32_t> rowRuns;
    std::vector<Bounds> rowBounds;
};

// Cells per run: small enough that a run partly on screen adds little to
// draw, large enough that testing the runs costs nothing beside drawing.
constexpr int32_t kCellsPerRun = 32;

// Points stored per row for rows of the given number of points. Mesa's
// software vertex pipeline shares the transformed vertices of an indexed
// draw through a cache slotted by index modulo 256; rows a multiple of 256
// points long, give or take one, put a cell's near and far corners in each
// other's slot, and the cache then misses on most corners of every cell, so
// such rows are stretched by a few unused points.
int32_t rowStride(int32_t points);

// Builds the arrays on up to `threads` threads, each taking a band of rows;
// the bytes are the same for any number. Throws std::bad_alloc when they do
// not fit in memory.
CellArrays buildCellArrays(const CellSource& source, const FrameWalk& walk, unsigned threads);

// What the arrays for the walk hold once built, in bytes.
size_t cellArrayBytes(const FrameWalk& walk);

// The index of a corner of the cell whose corner A is point a, in arrays of
// pointsPerRow points a row.
uint32_t pointOfCorner(Corner corner, uint32_t a, uint32_t pointsPerRow);

// One row of filled cells, in the order of kFilledCellCorners, as indices
// from the row's first point.
std::vector<uint32_t> filledRowIndices(int32_t columns, int32_t pointsPerRow);

// Wire segments end on corners B, C and D, which one shared point cannot
// colour for every cell it belongs to, so a row of wire cells is drawn from
// entries of its own: the row's first point, then per cell C, B and D, all
// in the cell's colour. One set of entries, wireEntryValues(columns) floats
// of positions and as many of colours, serves every row in turn.
struct WireRow {
    FloatArray positions;
    FloatArray colours;
};

size_t wireEntryValues(int32_t columns);

// Fills the entries that cells firstCell up to endCell of a row are drawn
// from, leaving the others as they are.
void fillWireCells(const CellArrays& arrays, int32_t row, int32_t firstCell, int32_t endCell, WireRow& entries);

// One row of wire cells, in the order of kWireCellCorners, as indices into
// its WireRow.
std::vector<uint32_t> wireRowIndices(int32_t columns);
