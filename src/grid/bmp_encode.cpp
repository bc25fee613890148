/*
 * Builds a 24-bit bitmap file in memory, and writes byte vectors to disk. The buffer starts
 * zeroed, so header fields and pad bytes that encodeBmp24 does not set stay zero.
 */
#include "grid/bmp_encode.h"

#include <cstdio>

namespace {

// Stores the low byte first: 0x1234 becomes 34 12.
void putU16(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

void putU32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    putU16(out, at, value & 0xFFFF);
    putU16(out, at + 2, value >> 16);
}

}  // namespace

std::vector<uint8_t> encodeBmp24(const PixelGrid& grid) {
    constexpr size_t kHeaderBytes = 54;
    // Rows must fill a multiple of 4 bytes, and width mod 4 is just the padding needed: 5 pixels
    // take 15 + 1 = 16 bytes.
    const size_t rowBytes = static_cast<size_t>(grid.width) * 3 + static_cast<size_t>(grid.width % 4);
    const size_t pixelBytes = rowBytes * static_cast<size_t>(grid.height);
    std::vector<uint8_t> out(kHeaderBytes + pixelBytes, 0);
    out[0] = 'B';
    out[1] = 'M';
    putU32(out, 2, static_cast<uint32_t>(out.size()));
    putU32(out, 10, kHeaderBytes);
    putU32(out, 14, 40);
    putU32(out, 18, static_cast<uint32_t>(grid.width));
    // A positive height says that the bottom row comes first, so grid row 0 is the bottom one.
    putU32(out, 22, static_cast<uint32_t>(grid.height));
    putU16(out, 26, 1);
    putU16(out, 28, 24);
    putU32(out, 34, static_cast<uint32_t>(pixelBytes));
    putU32(out, 38, 2835);  // 72 dpi
    putU32(out, 42, 2835);
    for (int32_t i = 0; i < grid.height; ++i) {
        uint8_t* p = out.data() + kHeaderBytes + static_cast<size_t>(i) * rowBytes;
        for (int32_t j = 0; j < grid.width; ++j, p += 3) {
            const Sample& s = grid.at(i, j);
            p[0] = s.b;
            p[1] = s.g;
            p[2] = s.r;
        }
    }
    return out;
}

bool writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    // An empty vector may hold no buffer at all, which fwrite must not get.
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing comes first so that it happens after a failed write too; it can itself fail when
    // buffered bytes are flushed.
    return std::fclose(file) == 0 && written;
}
