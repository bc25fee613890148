/*
 * Builds, byte by byte in memory, a TIFF and a PNG whose decoded size dwarfs their length, then
 * has TempDir write them. Both lean on how well zeros compress: the TIFF points its tiles at one
 * compressed tile or at none, the PNG repeats one compressed block. The put helpers fix the byte
 * order, little-endian for TIFF, big-endian for PNG and zlib.
 */
#include "support/bomb_files.h"

#include <stdexcept>
#include <vector>

#include <zlib.h>

namespace {

// Bits above the low 16 are dropped: 0x12345 is written as 45 23.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
void put32BigEndian(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// A zlib stream (header, blocks, checksum) of count zeros, made by
// repeating one block of a mebibyte: fully flushed, each block stands alone.
std::vector<uint8_t> zlibOfZeros(uint64_t count) {
    constexpr uint64_t kChunk = 1 << 20;
    const std::vector<uint8_t> zeros(kChunk, 0);
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    // The lambda below calls deflate once and never loops, so the output must fit this buffer. It
    // does, as a mebibyte of zeros deflates to far less than a mebibyte.
    std::vector<uint8_t> piece(kChunk);
    const auto deflateSome = [&](uint64_t bytes, int flush) {
        stream.next_in = const_cast<Bytef*>(zeros.data());
        stream.avail_in = static_cast<uInt>(bytes);
        stream.next_out = piece.data();
        stream.avail_out = static_cast<uInt>(piece.size());
        deflate(&stream, flush);
        return std::vector<uint8_t>(piece.data(), piece.data() + (piece.size() - stream.avail_out));
    };
    // The header, then the same block for every whole mebibyte.
    std::vector<uint8_t> out = deflateSome(0, Z_FULL_FLUSH);
    if (count >= kChunk) {
        // A full flush ends on a byte boundary and forgets the history, so copies of the block can
        // be laid end to end without referring to data before them.
        const std::vector<uint8_t> block = deflateSome(kChunk, Z_FULL_FLUSH);
        for (uint64_t k = 0; k < count / kChunk; ++k) out.insert(out.end(), block.begin(), block.end());
    }
    // The zeros left over, with the final block and the checksum. For 2.5 MiB the loop above lays
    // two copies and this call takes the remaining 524288 zeros.
    std::vector<uint8_t> last = deflateSome(count % kChunk, Z_FINISH);
    deflateEnd(&stream);
    // The checksum zlib wrote covers what it saw; that of count zeros is
    // a = 1, b = count mod 65521.
    last.resize(last.size() - 4);
    out.insert(out.end(), last.begin(), last.end());
    // The b half goes in the upper 16 bits: a count of 65522 gives 0x00010001.
    put32BigEndian(out, static_cast<uint32_t>((count % 65521) << 16 | 1));
    return out;
}

void pngChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32BigEndian(out, static_cast<uint32_t>(data.size()));
    // A PNG chunk's checksum covers its type and data but not its length, so it starts here.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32BigEndian(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

}  // namespace

std::string writeTiffBomb(const TempDir& dir, const std::string& name, uint32_t side, uint32_t tileSide, bool sparse) {
    // Rounded up, so that a part tile at the edge counts: side 1000 in tiles of 256 gives 1255 /
    // 256 = 4 across, 16 in all.
    const uint32_t across = (side + tileSide - 1) / tileSide;
    const uint32_t tiles = across * across;
    std::vector<uint8_t> tile;
    if (!sparse) {
        const std::vector<uint8_t> zeros(size_t{tileSide} * tileSide, 0);
        uLongf length = compressBound(static_cast<uLong>(zeros.size()));
        tile.resize(length);
        compress2(tile.data(), &length, zeros.data(), static_cast<uLong>(zeros.size()), Z_BEST_COMPRESSION);
        // compress2 has set length to the bytes really used, which replaces the upper bound the
        // buffer was sized by.
        tile.resize(length);
    }
    struct Entry {
        uint16_t tag, type;
        uint32_t count, value;
    };
    constexpr uint16_t kShort = 3, kLong = 4;
    constexpr uint32_t kEntries = 11;
    // Past the 8-byte header, the entry count, 11 entries of 12 bytes and the next-directory link:
    // 8 + 2 + 132 + 4 = 146. The two tables and the tile follow in this order, which the writes
    // below must keep.
    const uint32_t offsetsAt = 8 + 2 + kEntries * 12 + 4;
    const uint32_t countsAt = offsetsAt + 4 * tiles;
    const uint32_t tileAt = countsAt + 4 * tiles;
    // TIFF wants the entries in ascending order of tag.
    const Entry entries[kEntries] = {
        {256, kLong, 1, side},       {257, kLong, 1, side},       {258, kShort, 1, 8},
        {259, kShort, 1, 8},         {262, kShort, 1, 1},         {277, kShort, 1, 1},
        {284, kShort, 1, 1},         {322, kLong, 1, tileSide},   {323, kLong, 1, tileSide},
        {324, kLong, tiles, offsetsAt}, {325, kLong, tiles, countsAt},
    };
    std::vector<uint8_t> out = {'I', 'I', 42, 0};
    put32(out, 8);
    put16(out, kEntries);
    for (const Entry& e : entries) {
        put16(out, e.tag);
        put16(out, e.type);
        put32(out, e.count);
        // Little-endian order puts a kShort value in the first two bytes of the four, where TIFF
        // readers look for it.
        put32(out, e.value);
    }
    put32(out, 0);
    for (uint32_t k = 0; k < tiles; ++k) put32(out, sparse ? 0 : tileAt);
    for (uint32_t k = 0; k < tiles; ++k) put32(out, static_cast<uint32_t>(tile.size()));
    out.insert(out.end(), tile.begin(), tile.end());
    return dir.writeBytes(name, out);
}

std::string writeInterlacedPngBomb(const TempDir& dir, const std::string& name, uint32_t side) {
    // The seven passes of Adam7: where each starts and how far apart its
    // samples stand, across and down.
    const uint32_t startX[7] = {0, 4, 0, 2, 0, 1, 0}, stepX[7] = {8, 8, 4, 4, 2, 2, 1};
    const uint32_t startY[7] = {0, 0, 4, 0, 2, 0, 1}, stepY[7] = {8, 8, 8, 4, 4, 2, 2};
    uint64_t raw = 0;
    for (int pass = 0; pass < 7; ++pass) {
        // The samples of this pass along the axis, rounded up. The test keeps the unsigned
        // subtraction from wrapping: at side 5 the pass starting at 4 has (5 - 4 + 7) / 8 = 1
        // column, at side 4 it has none.
        const uint64_t columns = side > startX[pass] ? (side - startX[pass] + stepX[pass] - 1) / stepX[pass] : 0;
        const uint64_t rows = side > startY[pass] ? (side - startY[pass] + stepY[pass] - 1) / stepY[pass] : 0;
        if (columns > 0) raw += rows * (1 + columns);  // a filter byte before each row
    }
    std::vector<uint8_t> header;
    put32BigEndian(header, side);
    put32BigEndian(header, side);
    for (uint8_t byte : {8, 0, 0, 0, 1}) header.push_back(byte);  // 8-bit grey, interlaced
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    pngChunk(out, "IHDR", header);
    // Zeros serve as both filter bytes and samples, since filter type 0 means the row is stored
    // unfiltered.
    pngChunk(out, "IDAT", zlibOfZeros(raw));
    pngChunk(out, "IEND", {});
    return dir.writeBytes(name, out);
}
