/*
 * Turns a pixel grid into an uncompressed 24-bit BMP in memory, and writes byte buffers to disk.
 * The buffer starts zeroed, so row padding and the header fields not set here stay zero.
 */
#include "encoders/bmp_encode.h"

#include <cstdio>

#include "read/little_endian.h"

std::vector<uint8_t> encodeBmp24(const PixelGrid& grid) {
    constexpr size_t kHeaderBytes = 54;
    // BMP rows fill a multiple of 4 bytes, and 3 * width + width % 4 is one: width 5 gives 15 + 1
    // = 16.
    const size_t rowBytes = static_cast<size_t>(grid.width) * 3 + static_cast<size_t>(grid.width % 4);
    const size_t pixelBytes = rowBytes * static_cast<size_t>(grid.height);
    std::vector<uint8_t> out(kHeaderBytes + pixelBytes, 0);
    out[0] = 'B';
    out[1] = 'M';
    writeU32LE(out.data() + 2, static_cast<uint32_t>(out.size()));
    writeU32LE(out.data() + 10, kHeaderBytes);
    writeU32LE(out.data() + 14, 40);
    writeU32LE(out.data() + 18, static_cast<uint32_t>(grid.width));
    writeU32LE(out.data() + 22, static_cast<uint32_t>(grid.height));
    writeU16LE(out.data() + 26, 1);
    writeU16LE(out.data() + 28, 24);
    writeU32LE(out.data() + 34, static_cast<uint32_t>(pixelBytes));
    writeU32LE(out.data() + 38, 2835);  // 72 dpi
    writeU32LE(out.data() + 42, 2835);
    // With a positive height, BMP rows are stored bottom up, so grid row 0 is the picture's
    // lowest.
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
    // fclose comes first so that the file is closed even after a short write, and a failed flush
    // counts as failure.
    return std::fclose(file) == 0 && written;
}
