#pragma once

#include <string>
#include <vector>

#include "grid/pixel_grid.h"
#include "read/raster_decode.h"
#include "read/raster_mosaic.h"

// What a load is for. A reload happens while a picture is on screen: it must
// not wait and must not take a file caught half-written.
enum class LoadKind { StartUp, Reload };

// Reads the picture file at path into grid, as decodePicture does. On
// success returns true and sets reduction to how the file was fitted into
// the grid limits; on failure leaves grid as it was, sets reason (for
// example "cannot open: No such file or directory") and returns false.
// Prints nothing.
//
// Of a bitmap no more is read than its headers say the picture uses; other
// files are read whole, within the bounds of InputFile. At start-up a pipe
// may be read, and a bitmap that ends early loads with white for what it
// lacks. A reload refuses what is not a regular file, a file that changed
// while it was read and a bitmap shorter than its header says.
//
// progress, when given, hears how far the decoding has got and can stop it
// (see decodeRaster).
bool loadPixelGrid(PixelGrid& grid, const std::string& path, GridReduction& reduction, std::string& reason,
                   LoadKind kind = LoadKind::StartUp, LoadProgress* progress = nullptr);
bool loadPixelGrid(PixelGrid& grid, const std::string& path, std::string& reason,
                   LoadKind kind = LoadKind::StartUp);

// What one picture of the command line is read from: a file, or the tiles
// of a mosaic (--mosaic), which are read as one elevation model.
struct PictureSource {
    // The file; for a mosaic, its first tile, whose name it goes by.
    std::string path;
    // A mosaic's tiles, in order; empty for a single file.
    std::vector<std::string> tiles;

    bool isMosaic() const { return !tiles.empty(); }
};

// Reads the picture of source into grid: a file as loadPixelGrid reads it,
// a mosaic as loadMosaicGrid does (a reload refusing what its decoder
// warns of). On failure says which file in failure.path, and why.
bool loadPicture(PixelGrid& grid, const PictureSource& source, GridReduction& reduction, LoadFailure& failure,
                 LoadKind kind = LoadKind::StartUp, LoadProgress* progress = nullptr);
