#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "grid/pixel_grid.h"

// What a raster file written through GDAL holds. Used to make test files,
// fuzzing seeds and benchmark inputs; the viewer itself never writes a file.
struct RasterImage {
    enum class Type { Byte, UInt16, Int16, Int32, Float32, Float64 };

    int32_t width = 0;
    int32_t height = 0;
    int bands = 1;
    Type type = Type::Byte;
    // The value of band b (from 0) at row (from the top) and column. When
    // empty, nothing is written: a format that allows it (a GeoTIFF with
    // SPARSE_OK) then stores no pixel data at all.
    std::function<double(int band, int32_t row, int32_t column)> value;
    // When set, only the samples in the window {left, top, width, height}
    // are written, straight into a sparse file (a GeoTIFF with SPARSE_OK):
    // the rest stores no pixel data.
    std::optional<std::array<int32_t, 4>> writtenWindow;
    std::optional<double> noData;
    // When not empty, band 1 holds indices into these colours.
    std::vector<Sample> palette;
    // GDAL's affine geotransform; some formats (SRTM tiles) place the raster
    // on the globe by it.
    std::optional<std::array<double, 6>> geoTransform;
    // The coordinate system, as GDAL takes it from a user ("EPSG:32631",
    // well-known text); none when empty.
    std::string crs;
    // The first band's vertical unit ("m", "ft"); none when empty.
    std::string unit;
    // What each band holds, when not empty: one entry a band.
    enum class BandColour { Undefined, Red, Green, Blue };
    std::vector<BandColour> bandColours;
};

// The grid's colours as a three-band 8-bit raster, rows from the top as
// raster files store them: the pixels of the bitmap encodeBmp24 makes.
RasterImage rasterOfGrid(const PixelGrid& grid);

// Writes image to path with the named GDAL driver ("GTiff", "PNG", ...) and
// its creation options ("COMPRESS=DEFLATE", ...). Returns false, with
// GDAL's reason, when the file could not be written.
bool writeRaster(const std::string& path, const std::string& driver, const RasterImage& image,
                 const std::vector<std::string>& options, std::string& reason);
