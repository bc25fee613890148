#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "grid/georeferencing.h"

// Writes a raster of one Float32 band as a GeoTIFF into file, whole:
// width x height values, row k from the top given by rowFromTop(k); placed
// on the map by georeferencing's transform and system where it has them,
// NaN declared as no data. The file is made in memory by GDAL's GTiff driver
// and then written out. Returns false with GDAL's reason when it cannot be
// made (a failed write on file is told by the file).
bool writeFloatGeoTiff(std::FILE* file, int32_t width, int32_t height,
                       const std::function<const float*(int32_t rowFromTop)>& rowFromTop,
                       const Georeferencing& georeferencing, std::string& reason);
