#pragma once

#include <array>

#include <gdal.h>

// What an open raster holds, by its bands. WideColour: bands wider than 8
// bits that the file names red, green and blue, a colour picture all the
// same.
enum class RasterKind { Grey, Palette, Colour, WideColour, Elevation };

RasterKind kindOf(GDALDatasetH dataset);

// The bands that hold red, green and blue: those the file names so, in
// whatever order it stores them, else the first three.
std::array<int, 3> colourBandsOf(GDALDatasetH dataset);
