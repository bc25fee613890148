#pragma once

#include <cstddef>
#include <cstdint>

#include "read/bmp_layout.h"
#include "grid/pixel_grid.h"

// Decodes RLE8 or RLE4 pixel data into grid, which has the layout's
// dimensions. Pixels that the data skips or never reaches are white; runs
// past the right edge and rows past the top are dropped. Returns whether the
// data reached the end of the picture (its end mark or the end of its last
// row) rather than the end of the bytes.
bool decodeRleRows(const uint8_t* bytes, size_t size, const BmpLayout& layout, PixelGrid& grid);
