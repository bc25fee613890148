#pragma once

#include <string>
#include <vector>

#include "grid/grid_reduction.h"
#include "grid/pixel_grid.h"
#include "read/raster_decode.h"

// Why a picture was not read: the file at fault (a mosaic's tile, or its
// first for the whole) and the reason. A tile refused for what it is, not
// for what could not be read, is a mistake on the command line.
struct LoadFailure {
    std::string path;
    std::string reason;
    bool tileRefused = false;
};

// Reads the rasters at tiles (regular files) as tiles of one elevation
// model, joined by their place on the map through GDAL's VRT builder, in
// memory, in the first tile's coordinate system: a tile in another system is
// warped into it as it is read (bilinear). Where tiles overlap the later one
// wins; what no tile covers, and what a tile has no data for, has no data.
// The whole is then read as decodeRaster reads one raster: an elevation
// model, reduced to fit the grid when it is over the limits, its
// georeferencing the mosaic's. Each tile must lie on the map (have a
// geotransform, and a coordinate system when the first has one) and hold
// elevation (one band, or a first band wider than 8 bits); otherwise it is
// refused, as tileRefused. Prints nothing.
bool loadMosaicGrid(PixelGrid& grid, const std::vector<std::string>& tiles, GridReduction& reduction,
                    LoadFailure& failure, ShortData damaged = ShortData::White, LoadProgress* progress = nullptr,
                    unsigned threads = usableCores());
