#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "read/bmp_decode.h"
#include "grid/grid_reduction.h"
#include "grid/pixel_grid.h"
#include "grid/row_slices.h"

class LoadProgress;

// What decodeRaster made of a file.
enum class RasterOutcome {
    Read,
    NotRecognised,  // no allowed GDAL driver knows the file
    Refused,        // a driver knows it but cannot read it
};

// Reads a raster held in memory through GDAL, limited to the drivers of
// allowedRasterDrivers(). name is the file's base name, which GDAL uses to
// tell some formats apart (SRTM tiles). On Read fills grid and reduction;
// otherwise leaves grid untouched and sets reason, GDAL's own message made
// one line. Prints nothing.
//
// Pictures of 8-bit bands (one grey band, a palette, grey and alpha, RGB,
// RGBA) give the samples a bitmap of the same pixels gives, alpha ignored,
// and no fine heights. A raster whose first band is wider than 8 bits is an
// elevation model: that band's values map linearly onto fine heights 0 (the
// lowest value) to 255 (the highest), NaN where the band has no data, and
// every sample is the grey of its rounded height. Rasters over the grid
// limits are read at the smallest whole reduction that fits.
//
// A warning or an error GDAL reports while it reads the values (a file cut
// short, a checksum that fails) refuses the raster with that message when
// damaged is Refuse; otherwise the raster is read as GDAL gives it, and the
// message is the grid's decodeWarning. With progress, GDAL's reads tell it
// how far they have got and stop, as Refused, when it asks them to. Reads
// and converts on up to `threads` threads; the grid is the same for any
// number.
RasterOutcome decodeRaster(const uint8_t* bytes, size_t size, const std::string& name, PixelGrid& grid,
                           GridReduction& reduction, std::string& reason, ShortData damaged = ShortData::White,
                           LoadProgress* progress = nullptr, unsigned threads = usableCores());

// The same for a regular file open for reading as descriptor, which GDAL
// reads in place, no further than length bytes: head holds its first
// headSize bytes (at least kPictureHeadBytes, or the whole file).
RasterOutcome decodeRasterFile(int descriptor, uint64_t length, const uint8_t* head, size_t headSize,
                               const std::string& name, PixelGrid& grid, GridReduction& reduction,
                               std::string& reason, ShortData damaged = ShortData::White,
                               LoadProgress* progress = nullptr, unsigned threads = usableCores());
