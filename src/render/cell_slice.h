#pragma once

#include <atomic>
#include <cstdint>

#include "render/cell_arrays.h"
#include "render/cell_source.h"

// Fills cell rows firstRow up to endRow of arrays sized and counted by
// their layout: the points of those rows and of the row after them, their
// runs with bounds, and their rowBounds. Slices of different rows can be
// filled at once, each writing only its own rows; the point row a slice
// shares with the next is written by the slice that owns it, and worked out
// again here only for the bounds. Throws std::bad_alloc when its
// scratch space does not fit. Once *stop is set (when given) it ends at the
// next row, its rows left part filled.
void fillSlice(const CellSource& source, CellArrays& arrays, int32_t firstRow, int32_t endRow,
               const std::atomic<bool>* stop = nullptr);
