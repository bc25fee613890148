#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <gdal.h>

#include "read/raster_decode.h"

// A raster GDAL has open, as decodeOpenRaster reads it: path opens it again
// (for reading its rows on several threads), name is the one the user knows,
// head its first headSize bytes (none for a raster GDAL puts together) and
// length the bytes it was made from.
struct OpenRaster {
    const std::string& path;
    const std::string& name;
    const uint8_t* head;
    size_t headSize;
    uint64_t length;
};

// Reads an open raster into grid as decodeRaster reads a file.
RasterOutcome decodeOpenRaster(GDALDatasetH dataset, const OpenRaster& raster, PixelGrid& grid,
                               GridReduction& reduction, std::string& reason, ShortData damaged,
                               LoadProgress* progress, unsigned threads);
