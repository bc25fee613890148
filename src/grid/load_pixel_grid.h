#pragma once

#include <string>

#include "grid/pixel_grid.h"
#include "grid/raster_decode.h"

// Reads the picture file at path into grid, as decodePicture does. On
// success returns true and sets reduction to how the file was fitted into
// the grid limits; on failure leaves grid as it was, sets reason (for
// example "cannot open: No such file or directory") and returns false.
// Prints nothing.
bool loadPixelGrid(PixelGrid& grid, const std::string& path, GridReduction& reduction, std::string& reason);
bool loadPixelGrid(PixelGrid& grid, const std::string& path, std::string& reason);
