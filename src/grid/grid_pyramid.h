#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "grid/height_range.h"
#include "grid/pixel_grid.h"

// Coarser copies of a grid, for drawing it small without every sample
// costing work and shimmering as it falls between pixels. Level 0 is the
// grid itself; each further level is half the one below each way, rounded
// down, each of its samples the average of a block of two by two below it
// (two by three, three by two or three by three along an odd last row or
// column, so that every sample counts). Levels stop before a side would
// fall below two samples, where there would be no cell left to draw; they
// take at most a third of the grid's bytes more.
//
// Heights are averaged over the block's samples that have one (fine heights
// that are not NaN), and a coarse sample has no height only where none of
// its block has; colours are averaged over the same samples, or over the
// whole block where none has a height. Averages are rounded to the nearest
// byte. Each level keeps what its heights stand for and the ground size of
// its larger pixels.
struct GridPyramid {
    // Levels 1, 2, ..., the coarsest last.
    std::vector<PixelGrid> coarser;
    // The heights of the grid it was built from, read with it, so that
    // fitting the grid in the window need not read them again.
    HeightRange heights;
    bool heightsKnown = false;

    int32_t levels() const { return 1 + static_cast<int32_t>(coarser.size()); }
    // Level k of base, the grid the pyramid was built from.
    const PixelGrid& level(const PixelGrid& base, int32_t k) const { return k == 0 ? base : coarser[k - 1]; }
    size_t bytes() const;
};

// Builds the levels of base on up to `threads` threads; the samples are
// the same for any number. Throws std::bad_alloc when they do not fit.
GridPyramid buildGridPyramid(const PixelGrid& base, unsigned threads);

// The level below which the one above is made: half of it each way.
PixelGrid halvedGrid(const PixelGrid& grid, unsigned threads);
