#pragma once

#include <cstdint>

#include <gdal.h>

// A reduced read of a raster stored in tiles is left to GDAL's own
// subsampling, which serves the grid row by row and, for each, every tile
// the row crosses: when a row of tiles, in all bands, is larger than GDAL's
// block cache, every tile is decoded again for each grid row it serves.
// Such a raster is read in windows of whole tile columns instead, whose
// row of tiles takes at most this many bytes, half the cache.
constexpr int64_t kTileWindowBytes = int64_t{32} << 20;

// Whether a read of dataset reduced to gridWidth x gridHeight goes in
// windows: a tiled TIFF without overviews whose row of tiles is larger than
// GDAL's block cache.
bool readsInTileWindows(GDALDatasetH dataset, int32_t gridWidth, int32_t gridHeight);

// The same read as GDALDatasetRasterIOEx of the whole raster into a buffer
// of gridWidth x gridHeight at top (pixelSpacing and lineSpacing apart),
// the same samples picked, but in windows of kTileWindowBytes, so that
// each tile is decoded at most once.
// Reports to arguments' progress callback after each row of tiles, and
// stops when it says so.
bool readInTileWindows(GDALDatasetH dataset, void* top, int32_t gridWidth, int32_t gridHeight, GDALDataType type,
                       int bandCount, int* bandList, GSpacing pixelSpacing, GSpacing lineSpacing,
                       GDALRasterIOExtraArg* arguments);
