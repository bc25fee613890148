#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A raster's first band as GDAL itself reads it, to check the viewer's
// answers against: its values from the top row down, its size, its
// geotransform and what GDAL says its no-data value is.
struct GdalBand {
    int width = 0;
    int height = 0;
    std::vector<double> values;
    std::array<double, 6> transform{};
    bool hasNoData = false;
    double noData = 0;

    double at(int column, int row) const { return values[static_cast<size_t>(row) * width + column]; }
    // The pixel (column, row from the top) whose area holds map position
    // (x, y), as GDAL's location query finds it.
    std::array<int, 2> pixelAt(double x, double y) const;
    // The map position of the centre of a pixel.
    std::array<double, 2> centreOf(double column, double row) const;
    // Bilinear between the four pixel centres around (column, row), which
    // are in pixel centres' units: NaN where one with a share is no data.
    double bilinearAt(double column, double row) const;
};

// Throws when GDAL cannot open the file.
GdalBand readGdalBand(const std::string& path);

// The lines of a vector file's first layer as GDAL's OGR reads them: each
// one's "elevation" field and points, and the layer's system as
// AUTHORITY:CODE. Throws when GDAL cannot open the file.
struct GdalLines {
    std::vector<double> elevations;
    std::vector<std::vector<std::array<double, 2>>> points;
    std::string system;
};
GdalLines readGdalLines(const std::string& path);

// Writes a side x side tiled, compressed GeoTIFF of 16-bit values over path
// in place, as a slow exporter does: its header and tile index first, then
// a row of blocks at a time, each flushed to the file and followed by a
// pause, the file held open until the last. value takes (row from the top,
// column). Throws when GDAL cannot make the file.
void writeGeoTiffByBlockRows(const std::string& path, int32_t side, int32_t blockSide,
                             const std::function<double(int32_t row, int32_t column)>& value,
                             std::chrono::milliseconds pause);
