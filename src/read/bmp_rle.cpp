#include "read/bmp_rle.h"

#include <algorithm>

namespace {

// Escape codes that follow a zero count.
enum : uint8_t { kEndOfLine = 0, kEndOfBitmap = 1, kDelta = 2 };

// Where the next pixel goes; x stops at the right edge so long runs cannot
// overflow it.
struct Cursor {
    const BmpLayout& layout;
    PixelGrid& grid;
    int32_t x = 0;
    int32_t y = 0;

    bool inside() const { return y < layout.height; }
    bool full() const { return x >= layout.width; }
    // Only while !full().
    void put(uint8_t value) { grid.row(y)[x++] = layout.palette[value]; }
    void skip(int32_t dx, int32_t dy) {
        x = std::min(x + dx, layout.width);
        y = static_cast<int32_t>(std::min<int64_t>(int64_t{y} + dy, layout.height));
    }
};

// RLE4 holds two pixels a byte, the first in the high nibble.
uint8_t nibble(uint8_t byte, unsigned n) { return n % 2 == 0 ? byte >> 4 : byte & 0x0F; }

}  // namespace

bool decodeRleRows(const uint8_t* bytes, size_t size, const BmpLayout& layout, PixelGrid& grid) {
    std::fill(grid.samples.begin(), grid.samples.end(), kWhiteSample);
    const bool fourBit = layout.encoding == PixelEncoding::Rle4;
    Cursor cursor{layout, grid};
    // Every step takes at least two bytes, so the loop ends with the data.
    size_t pos = layout.dataOffset;
    while (cursor.inside() && pos < size && size - pos >= 2) {
        const uint8_t count = bytes[pos];
        const uint8_t code = bytes[pos + 1];
        pos += 2;
        if (count > 0) {
            // An encoded run: count pixels of one value (two alternating
            // values in RLE4).
            for (unsigned n = 0; n < count && !cursor.full(); ++n) cursor.put(fourBit ? nibble(code, n) : code);
            continue;
        }
        if (code == kEndOfLine) {
            cursor.x = 0;
            cursor.y += 1;
        } else if (code == kEndOfBitmap) {
            return true;
        } else if (code == kDelta) {
            if (size - pos < 2) return false;
            cursor.skip(bytes[pos], bytes[pos + 1]);
            pos += 2;
        } else {
            // A literal run of code pixels, padded to a whole 16-bit word.
            const size_t runBytes = fourBit ? (code + 1u) / 2 : code;
            const size_t available = std::min(runBytes, size - pos);
            const unsigned present = fourBit ? static_cast<unsigned>(std::min<size_t>(code, available * 2))
                                             : static_cast<unsigned>(available);
            const uint8_t* run = bytes + pos;
            for (unsigned n = 0; n < present && !cursor.full(); ++n)
                cursor.put(fourBit ? nibble(run[n / 2], n) : run[n]);
            pos += std::min(runBytes + runBytes % 2, size - pos);
        }
    }
    return !cursor.inside();
}
