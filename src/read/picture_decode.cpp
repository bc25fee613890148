/*
 * Picks a decoder from a file's first two bytes and, where these are not "BM", from whether GDAL
 * recognises the file. pictureBytesToRead applies the same "BM" test beforehand, so the bytes
 * fetched suit the decoder chosen later.
 */
#include "read/picture_decode.h"

namespace {

bool startsWith(const uint8_t* bytes, size_t size, uint8_t first, uint8_t second) {
    // The size is tested first, so a buffer of fewer than two bytes is never read.
    return size >= 2 && bytes[0] == first && bytes[1] == second;
}

bool decodeBitmap(const uint8_t* bytes, size_t size, PixelGrid& grid, GridReduction& reduction, std::string& reason,
                  ShortData shortData, unsigned threads) {
    if (!decodeBmp(bytes, size, grid, reason, shortData, threads)) return false;
    // The size comes from the grid just filled; a failed decode leaves reduction as it was.
    reduction = GridReduction{1, grid.width, grid.height};
    return true;
}

}  // namespace

bool decodePicture(const uint8_t* bytes, size_t size, const std::string& name, PixelGrid& grid,
                   GridReduction& reduction, std::string& reason, ShortData shortData, LoadProgress* progress,
                   unsigned threads) {
    if (isBitmapFile(bytes, size)) return decodeBitmap(bytes, size, grid, reduction, reason, shortData, threads);
    const RasterOutcome outcome = decodeRaster(bytes, size, name, grid, reduction, reason, shortData, progress, threads);
    // A file that GDAL recognises but refuses stops here with GDAL's reason, even if it starts
    // with two zero bytes.
    if (outcome == RasterOutcome::NotRecognised && mayBeBareBitmap(bytes, size))
        return decodeBitmap(bytes, size, grid, reduction, reason, shortData, threads);
    return outcome == RasterOutcome::Read;
}

bool pictureBytesToRead(const uint8_t* head, size_t headSize, uint64_t fileSize, uint64_t& wanted,
                        std::string& reason) {
    if (isBitmapFile(head, headSize)) return bmpBytesToRead(head, headSize, fileSize, wanted, reason);
    wanted = kEveryByte;
    return true;
}

bool isBitmapFile(const uint8_t* bytes, size_t size) { return startsWith(bytes, size, 'B', 'M'); }

bool mayBeBareBitmap(const uint8_t* bytes, size_t size) { return startsWith(bytes, size, 0, 0); }
