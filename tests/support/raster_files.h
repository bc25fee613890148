#pragma once

#include <string>
#include <vector>

#include "encoders/raster_encode.h"
#include "support/fixtures.h"

// Writes image into dir as name with the named GDAL driver and returns its
// path; throws when GDAL cannot write it.
std::string writeRasterFile(const TempDir& dir, const std::string& name, const std::string& driver,
                            const RasterImage& image, const std::vector<std::string>& options = {});

// The grid loadPixelGrid reads from path; throws, with the reason, when it
// cannot.
PixelGrid loadedGrid(const std::string& path);

// A one-band raster whose value at (row from the top, column) is value(i, j).
RasterImage bandOf(int32_t width, int32_t height, RasterImage::Type type,
                   std::function<double(int32_t row, int32_t column)> value);

// A PNG of 64 x 64 pixels cut off after half its bytes, written into dir as
// name; returns its path.
std::string writeCutPng(const TempDir& dir, const std::string& name);
