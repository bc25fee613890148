#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// A picture of 8-bit red, green and blue, rows from the bottom as GL reads
// them back.
struct RgbPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb;
};

// Writes the picture to file as a PNG, top row first, compressed for speed
// rather than size. On failure returns false with the reason.
bool writePng(std::FILE* file, const RgbPicture& picture, std::string& reason);
