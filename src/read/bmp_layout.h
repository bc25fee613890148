#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "grid/pixel_grid.h"

// How the pixel data of a bitmap is stored, as read from its headers.
enum class PixelEncoding { Plain, Rle8, Rle4 };

// One colour channel of a 16- or 32-bit pixel: the bits it occupies.
struct ChannelMask {
    uint32_t mask = 0;
    unsigned shift = 0;
    uint32_t max = 0;  // the largest value the channel holds, mask >> shift
};

struct BmpLayout {
    int32_t width = 0;
    int32_t height = 0;
    bool topDown = false;  // rows stored from the top of the picture down
    unsigned bitCount = 24;
    PixelEncoding encoding = PixelEncoding::Plain;
    size_t dataOffset = 0;
    // Where the headers, colour masks and palette end.
    uint64_t tableEnd = 0;
    // Colours of pixel values 0..255 for palette files; values the palette
    // does not define are white.
    std::array<Sample, 256> palette{};
    // Red, green and blue of 16- and 32-bit pixels.
    std::array<ChannelMask, 3> channels{};
};

// Reads and checks the headers, palette and colour masks of a bitmap in
// memory. Checks come in a fixed order: signature, header size, planes, bit
// depth, compression, dimensions, colour masks, palette, data offset. On
// failure sets reason and returns false.
//
// A file whose header says nothing (zeros in the signature, header size, bit
// depth, compression and data offset) is read as the plain layout: a 40-byte
// header, 24 bits a pixel, pixel rows from byte 54.
bool readBmpLayout(const uint8_t* bytes, size_t size, BmpLayout& layout, std::string& reason);

// Everything readBmpLayout reads lies in the first kBmpHeadBytes bytes of a
// file: the largest headers, colour masks and a palette of 256 colours.
constexpr size_t kBmpHeadBytes = 14 + 124 + 16 + 256 * 4;

// How much of a bitmap file to read, told by its head alone: head holds its
// first headSize bytes, fileSize is its length (UINT64_MAX when not known)
// and the checks against the length use it; a head shorter than
// kBmpHeadBytes is taken to be the whole file. Sets wanted to
// bmpFileExtent of its layout, or refuses the file as readBmpLayout would,
// so that a picture over the size limits costs no more than its headers.
bool bmpBytesToRead(const uint8_t* head, size_t headSize, uint64_t fileSize, uint64_t& wanted, std::string& reason);

// Bytes from the start of one stored row of uncompressed pixels to the next.
uint64_t storedRowBytes(const BmpLayout& layout);

// How far into the file the picture's data reaches: the headers and tables,
// then the rows its dimensions call for, or for RLE the most a sound encoder
// writes for them (two bytes a pixel and an end mark a row). No more of the
// file needs reading.
uint64_t bmpFileExtent(const BmpLayout& layout);

// Whether size bytes hold every stored pixel of uncompressed rows, the pad
// bytes that close the last row aside.
bool holdsEveryPlainRow(const BmpLayout& layout, size_t size);
