#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "read/bmp_layout.h"
#include "grid/pixel_grid.h"

class LoadProgress;

// Decodes uncompressed pixel rows (palette indices of 1 to 8 bits, 16- and
// 32-bit masked pixels, 24-bit blue-green-red) into grid, which has the
// layout's dimensions. Rows are 4-byte aligned. A pixel that the file ends
// before is white; in 24-bit rows each missing byte reads as 255 instead.
// Rows are split between up to `threads` threads.
void decodePlainRows(const uint8_t* bytes, size_t size, const BmpLayout& layout, PixelGrid& grid, unsigned threads);

// The same from a regular file open as descriptor, of which size bytes
// count: each thread reads its rows a chunk of about 2 MiB at a time (pread)
// and decodes them, so that no copy of the file is held. A read that comes
// short counts as the file's end there. Each chunk read is told to
// progress, when given. Returns false with the reason, the rows not all
// read, when the file cannot be read or progress asks the reading to stop.
bool decodePlainRowsFromFile(int descriptor, uint64_t size, const BmpLayout& layout, PixelGrid& grid,
                             std::string& reason, unsigned threads, LoadProgress* progress = nullptr);
