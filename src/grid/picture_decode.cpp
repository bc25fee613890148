/*
 * Picks a decoder from a picture's first two bytes and, for ambiguous ones, from whether the
 * raster decoder recognises the data.
 */
#include "grid/picture_decode.h"

#include "grid/bmp_decode.h"

namespace {

bool startsWith(const uint8_t* bytes, size_t size, uint8_t first, uint8_t second) {
    return size >= 2 && bytes[0] == first && bytes[1] == second;
}

bool decodeBitmap(const uint8_t* bytes, size_t size, PixelGrid& grid, GridReduction& reduction, std::string& reason) {
    if (!decodeBmp(bytes, size, grid, reason)) return false;
    reduction = GridReduction{1, grid.width, grid.height};
    return true;
}

}  // namespace

bool decodePicture(const uint8_t* bytes, size_t size, const std::string& name, PixelGrid& grid,
                   GridReduction& reduction, std::string& reason) {
    if (startsWith(bytes, size, 'B', 'M')) return decodeBitmap(bytes, size, grid, reduction, reason);
    const RasterOutcome outcome = decodeRaster(bytes, size, name, grid, reduction, reason);
    // Other formats can begin with two zero bytes too, so the bitmap decoder gets such data only
    // once no raster driver recognises it; a Refused file keeps its reason.
    if (outcome == RasterOutcome::NotRecognised && startsWith(bytes, size, 0, 0))
        return decodeBitmap(bytes, size, grid, reduction, reason);
    return outcome == RasterOutcome::Read;
}
