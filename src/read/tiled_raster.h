#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/load_progress.h"
#include "grid/tile_pyramid.h"

// An elevation raster read a tile at a time, at any level of its pyramid
// (grid/tile_pyramid.h), for a raster larger than the grid can hold. A level
// comes from the file where it has it: level 0 is the raster itself, a
// coarser one the file's overview of that size (a cloud-optimised GeoTIFF
// has them all). The coarse levels the file lacks are made once, by one
// pass over the finest level the file has that is coarse enough, and kept in
// memory (never written beside the file); the levels between the finest
// level made and the file's own are read by averaging blocks of the finer
// level the file has. Tiles may be read on any threads at once, each
// reading through a dataset of its own.
class TiledRaster {
public:
    virtual ~TiledRaster() = default;

    // Opens the regular file at path, or the GeoTIFF at a URL
    // (read/raster_url.h), whose first band is read; name is the one the
    // user knows, for GDAL's messages. Fails with the reason.
    static std::unique_ptr<TiledRaster> open(const std::string& path, const std::string& name, std::string& reason);

    virtual const TileLayout& layout() const = 0;

    // Whether makeLevels has levels to make, and makes them, on up to
    // `threads` threads, telling progress how far it has got (and stopping
    // when it asks). Tiles of the levels it makes are read only once it has
    // made them; until then readTile refuses them.
    virtual bool hasLevelsToMake() const = 0;
    virtual bool makeLevels(unsigned threads, LoadProgress* progress, std::string& reason) = 0;
    // The bytes the made levels hold.
    virtual size_t madeBytes() const = 0;

    // Reads a tile's heights; on failure (a file cut short since it was
    // opened, a level not made yet) returns false with the reason.
    virtual bool readTile(const TileKey& key, TileHeights& tile, std::string& reason) const = 0;
};
