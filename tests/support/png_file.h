#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A PNG file read back through libpng as 8-bit RGB, rows from the top; empty
// (0 x 0) if it cannot be read.
struct PngPixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};
PngPixels readPng(const std::string& path);
