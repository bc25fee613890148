#include "grid/bmp_decode.h"

#include <new>

#include "grid/byte_reader.h"

namespace {

constexpr size_t kWidthOffset = 18;
constexpr size_t kHeightOffset = 22;
constexpr size_t kDimensionsEnd = 26;
constexpr size_t kPixelOffset = 54;

// A byte past the end of the file reads as the end-of-file mark, whose low
// eight bits are 255.
constexpr uint8_t kMissingByte = 255;

std::string dimensionsText(int32_t width, int32_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

bool checkDimensions(int32_t width, int32_t height, std::string& reason) {
    if (width < 0) {
        reason = "negative width " + std::to_string(width);
        return false;
    }
    if (height < 0) {
        reason = "negative height " + std::to_string(height);
        return false;
    }
    if (width > kMaxGridSide || height > kMaxGridSide ||
        static_cast<int64_t>(width) * height > kMaxGridSamples) {
        reason = "picture of " + dimensionsText(width, height) + " pixels is larger than the limit of " +
                 std::to_string(kMaxGridSamples) + " pixels, " + std::to_string(kMaxGridSide) + " a side";
        return false;
    }
    return true;
}

void decodeRow(const uint8_t* bytes, size_t size, size_t rowStart, Sample* out, int32_t width) {
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    if (rowStart <= size && size - rowStart >= rowBytes) {
        const uint8_t* p = bytes + rowStart;
        for (int32_t j = 0; j < width; ++j, p += 3) out[j] = makeSample(p[2], p[1], p[0]);
        return;
    }
    auto byteAt = [&](size_t offset) { return offset < size ? bytes[offset] : kMissingByte; };
    for (int32_t j = 0; j < width; ++j) {
        const size_t p = rowStart + static_cast<size_t>(j) * 3;
        out[j] = makeSample(byteAt(p + 2), byteAt(p + 1), byteAt(p));
    }
}

}  // namespace

bool decodeBmp(const uint8_t* bytes, size_t size, PixelGrid& grid, std::string& reason) {
    if (size < kDimensionsEnd) {
        reason = "file too short for a bitmap header (" + std::to_string(size) + " bytes)";
        return false;
    }
    const int32_t width = readS32LE(bytes + kWidthOffset);
    const int32_t height = readS32LE(bytes + kHeightOffset);
    if (!checkDimensions(width, height, reason)) return false;

    PixelGrid decoded;
    try {
        decoded = makePixelGrid(width, height);
    } catch (const std::bad_alloc&) {
        reason = "not enough memory for a picture of " + dimensionsText(width, height) + " pixels";
        return false;
    }
    const size_t storedRowBytes = static_cast<size_t>(width) * 3 + static_cast<size_t>(width % 4);
    for (int32_t i = 0; i < height; ++i)
        decodeRow(bytes, size, kPixelOffset + static_cast<size_t>(i) * storedRowBytes, decoded.row(i), width);
    grid = std::move(decoded);
    return true;
}
