#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "grid/pixel_grid.h"

// The complete file of a bottom-up, uncompressed 24-bit bitmap holding the
// grid's colours (its H values are implied by them). Used to make example
// pictures and test files; the viewer itself never writes a file.
std::vector<uint8_t> encodeBmp24(const PixelGrid& grid);

// Writes bytes to path; returns false if the file could not be written.
bool writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
