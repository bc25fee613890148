#pragma once

#include <cstdint>

#include <string>

#include "grid/height_unit.h"
#include "grid/pixel_grid.h"

// The heights a grid holds, as the file gives them: an elevation model's
// values in its unit, a picture's levels 0..255. Grid points are named by
// column u and row v from the top (survey/ground_frame.h).

// The value at grid point (u, v), which must lie in the grid: NaN where
// there is no data.
double fileHeightAt(const PixelGrid& heights, int32_t u, int32_t v);

// The value at (u, v) between grid points, bilinear between the four
// around it, (u, v) first brought into the grid: NaN where a point that
// has a share in it has no data.
double bilinearHeightAt(const PixelGrid& heights, double u, double v);
