#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "files/png_encode.h"

// A picture in at most 256 colours, as GIF holds one: the colours by median
// cut of the picture's own (each channel first kept to 5 bits), each pixel
// the index of the colour of its box. Rows from the top.
struct PalettePicture {
    std::array<uint32_t, 256> palette{};  // 0xAARRGGBB, opaque
    std::vector<uint8_t> indices;         // width x height
};

PalettePicture paletteOf(const RgbPicture& picture);
