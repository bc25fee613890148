#pragma once

#include <cstdint>
#include <string>

#include "grid/pixel_grid.h"

// How a raster was fitted into the grid limits: every factor-th sample of
// every factor-th row of a raster of sourceWidth x sourceHeight, or the
// whole raster when factor is 1.
struct GridReduction {
    int32_t factor = 1;
    int32_t sourceWidth = 0;
    int32_t sourceHeight = 0;
};

// The smallest whole N for which every N-th sample of every N-th row of a
// raster of width x height is within the grid limits, kMaxGridSide a side
// and kMaxGridSamples in all.
int32_t smallestReduction(int64_t width, int64_t height);

// The side of a raster's side once reduced by factor: every factor-th
// sample, the first included.
int32_t reducedSide(int64_t side, int32_t factor);

// "shown at 1/N, W x H of W0 x H0" for a reduced grid, "" for a whole one.
std::string reductionNote(const GridReduction& reduction, const PixelGrid& grid);
