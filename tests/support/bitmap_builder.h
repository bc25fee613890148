#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The fields of a bitmap's headers that a test or a benchmark may set. The
// file is the 14-byte file header, the information header, the tables
// (colour masks, palette), then the pixels. Each field is written as it
// stands, zeros included.
struct BitmapFields {
    std::string signature = "BM";
    bool writesFileSize = false;  // the file's length at byte 2; zero if not
    // Also how long the information header is, 0 standing for 40 as it does
    // for readers. A header shorter than 40 bytes holds the fields that fit.
    uint32_t headerSize = 40;
    int32_t width = 1;
    int32_t height = 1;
    uint16_t planes = 1;
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    uint32_t colours = 0;
    std::optional<uint32_t> dataOffset;  // unset: right after the tables
    std::vector<uint8_t> tables;
    std::vector<uint8_t> pixels;
};

std::vector<uint8_t> bitmapFile(const BitmapFields& fields);

// A bitmap file of just what the viewer reads: zeros everywhere but the width
// at byte 18, the height at byte 22 and the given pixel bytes from byte 54.
std::vector<uint8_t> bareBitmap(int32_t width, int32_t height, const std::vector<uint8_t>& pixelBytes);
