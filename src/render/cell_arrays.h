#pragma once

#include <cstdint>
#include <vector>

#include "render/cell_geometry.h"
#include "render/frame_walk.h"
#include "render/relief_view.h"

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
    // are padding that keeps the rows apart (see rowStride).
    int32_t pointsPerRow = 0;
    std::vector<float> positions;
    std::vector<float> colours;
};

// Points stored per row for rows of the given number of points. Mesa's
// software vertex pipeline shares the transformed vertices of an indexed
// draw through a cache slotted by index modulo 256; rows a multiple of 256
// points long, give or take one, put a cell's near and far corners in each
// other's slot, and the cache then misses on most corners of every cell, so
// such rows are stretched by a few unused points.
int32_t rowStride(int32_t points);

CellArrays buildCellArrays(const ReliefView& view, const FrameWalk& walk);

// The index of a corner of the cell whose corner A is point a, in arrays of
// pointsPerRow points a row.
uint32_t pointOfCorner(Corner corner, uint32_t a, uint32_t pointsPerRow);

// One row of filled cells, in the order of kFilledCellCorners, as indices
// from the row's first point.
std::vector<uint32_t> filledRowIndices(int32_t columns, int32_t pointsPerRow);

// Wire segments end on corners B, C and D, which one shared point cannot
// colour for every cell it belongs to, so a row of wire cells is drawn from
// entries of its own, refilled for each row: the row's first point, then per
// cell C, B and D, all in the cell's colour.
struct WireRow {
    std::vector<float> positions;
    std::vector<float> colours;
};

void fillWireRow(const CellArrays& arrays, int32_t row, WireRow& entries);

// One row of wire cells, in the order of kWireCellCorners, as indices into
// its WireRow.
std::vector<uint32_t> wireRowIndices(int32_t columns);
