#pragma once

#include <cstdint>
#include <string>

#include "grid/pixel_grid.h"
#include "survey/ground_frame.h"

// What a grid point (column u, row v from the top) is, as the read-out and
// a click tell it: "C, R: X Y SYSTEM, LAT N LON E, H UNIT", the parts that
// exist: the map coordinates and the system's short name for a raster on
// the map, latitude and longitude on WGS 84 (5 decimals) where it can be
// reprojected there, and the file's height with its unit (metres when it
// states none), "level L" for a picture, or "no data".
std::string pointReport(const PixelGrid& heights, const GroundFrame& frame, int32_t u, int32_t v);
