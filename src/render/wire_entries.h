#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/cell_arrays.h"

// Wire segments end on corners B, C and D, which one shared point cannot
// colour for every cell it belongs to, so a row of wire cells is drawn from
// entries of its own: the row's first point, then per cell C, B and D, all
// in the cell's colour. One set of entries, wireEntryValues(columns) floats
// of positions and as many of colours (render/cell_layout.h), serves every
// row in turn.
struct WireRow {
    FloatArray positions;
    FloatArray colours;
};

// Fills the entries that cells firstCell up to endCell of a row are drawn
// from, leaving the others as they are.
void fillWireCells(const CellArrays& arrays, int32_t row, int32_t firstCell, int32_t endCell, WireRow& entries);

// One row of wire cells, in the order of kWireCellCorners, as indices into
// its WireRow.
std::vector<uint32_t> wireRowIndices(int32_t columns);
