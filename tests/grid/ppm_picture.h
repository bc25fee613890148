#pragma once

#include <string>
#include <vector>

#include "grid/pixel_grid.h"

// A binary PPM (P6, 8-bit) as rows from the top of the picture: the form in
// which the test corpus gives the picture each bitmap holds.
struct Ppm {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

Ppm readPpm(const std::string& path);

// The first difference between grid and the PPM picture (the grid's row 0 is
// the picture's bottom row), or "" if they hold the same picture.
std::string firstDifference(const PixelGrid& grid, const Ppm& expected);
