#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "read/bmp_decode.h"
#include "read/bmp_layout.h"
#include "grid/pixel_grid.h"
#include "read/raster_decode.h"

// Decodes a picture file held in memory, whatever its format: a file that
// starts with "BM" is a bitmap and goes to decodeBmp alone; anything else is
// offered to GDAL (decodeRaster), and only a file that GDAL does not
// recognise and that starts with two zero bytes, the header of a bitmap that
// says nothing, goes to decodeBmp after all. name is the file's base name.
// On success fills grid and reduction (bitmaps are never reduced) and
// returns true; otherwise leaves grid untouched, sets reason and returns
// false. shortData says what a bitmap that ends early gives, as for
// decodeBmp, and what a raster that GDAL warns of gives, as for
// decodeRaster, to which progress is handed too. Decodes on up to `threads`
// threads; the grid is the same for any number.
bool decodePicture(const uint8_t* bytes, size_t size, const std::string& name, PixelGrid& grid,
                   GridReduction& reduction, std::string& reason, ShortData shortData = ShortData::White,
                   LoadProgress* progress = nullptr, unsigned threads = usableCores());

// Everything pictureBytesToRead looks at lies in a file's first
// kPictureHeadBytes bytes.
constexpr size_t kPictureHeadBytes = kBmpHeadBytes;

// A bound on the bytes to read that leaves the file's own length the only
// limit.
constexpr uint64_t kEveryByte = UINT64_MAX;

// How much of a picture file decodePicture can use, told by its first
// headSize bytes (at least kPictureHeadBytes, or the whole file) and its
// length (kEveryByte when not known): of a bitmap, as far as its headers
// say its data reaches, and a bitmap that its headers already refuse is
// refused here (false, with reason); any other file, every byte, as GDAL
// may look anywhere in it.
bool pictureBytesToRead(const uint8_t* head, size_t headSize, uint64_t fileSize, uint64_t& wanted,
                        std::string& reason);

// Whether decodePicture takes the file for a bitmap from its first bytes
// alone: whether it starts with "BM".
bool isBitmapFile(const uint8_t* bytes, size_t size);

// Whether a file that GDAL does not recognise goes to decodeBmp after all,
// from its first bytes: whether it starts with two zero bytes.
bool mayBeBareBitmap(const uint8_t* bytes, size_t size);
