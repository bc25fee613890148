#pragma once

#include "grid/pixel_grid.h"

// The lowest and highest heights of a grid (fine heights where it has
// them, else its samples' h), over the points that have one; a grid without
// any lies on the picture plane, at 255.
struct HeightRange {
    double low = 255;
    double high = 255;
};

// Reads every height once, on up to `threads` threads. Throws
// std::bad_alloc when the threads' share of the work does not fit.
HeightRange heightRangeOf(const PixelGrid& grid, unsigned threads);
