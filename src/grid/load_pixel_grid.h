#pragma once

#include <string>

#include "grid/pixel_grid.h"

// Reads the bitmap file at path into grid. On success returns true; on
// failure leaves grid as it was, sets reason (for example
// "cannot open: No such file or directory") and returns false. Prints
// nothing.
bool loadPixelGrid(PixelGrid& grid, const std::string& path, std::string& reason);
