/*
 * Builds bitmap files in memory from header fields that need not agree with each other. bitmapFile
 * writes the fields at fixed offsets into a zeroed buffer, cuts it to the header's length, then
 * appends tables and pixels; bareBitmap calls it with nearly every field zeroed.
 */
#include "support/bitmap_builder.h"

#include <algorithm>

#include "read/little_endian.h"

namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr size_t kPlainHeaderBytes = 40;

}  // namespace

std::vector<uint8_t> bitmapFile(const BitmapFields& fields) {
    const size_t headerBytes = fields.headerSize == 0 ? kPlainHeaderBytes : fields.headerSize;
    // Every field is written into room for a plain header at least; a
    // shorter header is cut to its size after.
    std::vector<uint8_t> bytes(kFileHeaderBytes + std::max(headerBytes, kPlainHeaderBytes), 0);
    bytes[0] = static_cast<uint8_t>(fields.signature[0]);
    bytes[1] = static_cast<uint8_t>(fields.signature[1]);
    const size_t tablesEnd = kFileHeaderBytes + headerBytes + fields.tables.size();
    const size_t fileSize = tablesEnd + fields.pixels.size();
    writeU32LE(bytes.data() + 2, fields.writesFileSize ? static_cast<uint32_t>(fileSize) : 0);
    // An offset explicitly set to 0 is written as 0; an unset one becomes tablesEnd, which is 54
    // for a plain header without tables.
    writeU32LE(bytes.data() + 10, fields.dataOffset.value_or(static_cast<uint32_t>(tablesEnd)));
    writeU32LE(bytes.data() + 14, fields.headerSize);
    writeU32LE(bytes.data() + 18, static_cast<uint32_t>(fields.width));
    writeU32LE(bytes.data() + 22, static_cast<uint32_t>(fields.height));
    writeU16LE(bytes.data() + 26, fields.planes);
    writeU16LE(bytes.data() + 28, fields.bitCount);
    writeU32LE(bytes.data() + 30, fields.compression);
    writeU32LE(bytes.data() + 46, fields.colours);
    // A 12-byte header cuts the 54 bytes to 26: width and height stay, planes and what follows go.
    bytes.resize(kFileHeaderBytes + headerBytes);
    bytes.reserve(fileSize);
    bytes.insert(bytes.end(), fields.tables.begin(), fields.tables.end());
    bytes.insert(bytes.end(), fields.pixels.begin(), fields.pixels.end());
    return bytes;
}

std::vector<uint8_t> bareBitmap(int32_t width, int32_t height, const std::vector<uint8_t>& pixelBytes) {
    BitmapFields fields;
    // The length is given because a literal of two zero characters would convert to an empty
    // string.
    fields.signature = std::string(2, '\0');
    fields.headerSize = 0;
    fields.width = width;
    fields.height = height;
    fields.planes = 0;
    fields.bitCount = 0;
    fields.dataOffset = 0;
    fields.pixels = pixelBytes;
    return bitmapFile(fields);
}
