#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "read/bmp_layout.h"
#include "grid/pixel_grid.h"
#include "grid/row_slices.h"

class LoadProgress;

// Decodes a bitmap held in memory. On success fills grid and returns true;
// otherwise leaves grid untouched, sets reason and returns false.
//
// Read: Windows headers of 40, 52, 56, 108 and 124 bytes, OS/2 headers of 12,
// 16 and 64 bytes; palettes of 1, 2, 4 and 8 bits, 16- and 32-bit pixels
// (5-5-5 or bit fields, channels scaled to 0..255 with rounding), 24-bit
// pixels; RLE8 and RLE4 compression; top-down rows, which are flipped so that
// grid row 0 is always the bottom of the picture. A file whose header says
// nothing (zeros) is read as the plain 24-bit layout with pixels at byte 54.
// A file that ends early still loads: pixels it lacks are white, and in
// 24-bit files every missing byte reads as 255; unless shortData is Refuse,
// for a file that may be caught half-written, which is then refused.
// Uncompressed rows are decoded on up to `threads` threads; the grid is the
// same for any number.
enum class ShortData { White, Refuse };
bool decodeBmp(const uint8_t* bytes, size_t size, PixelGrid& grid, std::string& reason,
               ShortData shortData = ShortData::White, unsigned threads = usableCores());

// Decodes the uncompressed rows of a regular bitmap file open as
// descriptor, size bytes long, whose layout readBmpLayout read from its
// head, as decodeBmp does from the same bytes in memory, reading each
// thread's rows a chunk at a time instead of the whole file, telling progress
// how far it has come; stopped by it, fails with LoadProgress's reason.
bool decodePlainBmpFile(int descriptor, uint64_t size, const BmpLayout& layout, PixelGrid& grid, std::string& reason,
                        ShortData shortData = ShortData::White, unsigned threads = usableCores(),
                        LoadProgress* progress = nullptr);
