#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "grid/pixel_grid.h"

// The largest picture the viewer accepts: no side longer than kMaxGridSide
// and no more than kMaxGridSamples pixels in all (a 512 MiB grid, e.g.
// 8192 x 16384). Dimensions are checked against these before anything is
// allocated.
constexpr int32_t kMaxGridSide = 1 << 20;
constexpr int64_t kMaxGridSamples = int64_t{1} << 27;

// Decodes a 24-bit bitmap held in memory. On success fills grid and returns
// true; otherwise leaves grid untouched, sets reason and returns false.
//
// The layout read: width at byte 18, height at byte 22, pixel rows from byte
// 54, each row width pixels of blue, green, red followed by (width mod 4) pad
// bytes. Every byte the file lacks reads as 255, so a truncated file still
// loads, its missing part white.
bool decodeBmp(const uint8_t* bytes, size_t size, PixelGrid& grid, std::string& reason);
