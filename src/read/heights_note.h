#pragma once

#include <string>

#include "grid/pixel_grid.h"

// value with at most two decimals, without trailing zeros: "1200", "0.5",
// "-12.25".
std::string shortNumber(double value);

// What an elevation raster's heights are, for the line printed at load:
// "heights LOW to HIGH UNIT, pixel GX x GY m", the unit "m" when the raster
// states none and the pixel part only when it has a ground scale. Empty for
// pictures, and for a raster without a single value.
std::string heightsNote(const PixelGrid& grid);

// The unit heights are given in: the raster's own, else metres.
std::string heightUnitOf(const ElevationRange& elevation);
