#pragma once

#include <cstdint>
#include <string>

#include "grid/georeferencing.h"
#include "grid/vector_layer.h"
#include "vectors/layer_counts.h"

// A vector file read onto a raster's grid.
struct LoadedLayer {
    // Its lines and places in grid units, cut to the grid.
    VectorLayer layer;
    // What it holds as read, for the load line.
    LayerCounts counts;
    // How it was placed, when that is worth saying ("no coordinate system,
    // placed by pixel coordinates"); "" otherwise.
    std::string note;
};

// Reads the vector file at path through GDAL, with only the drivers of GPX,
// GeoJSON, KML, ESRI Shapefile and GeoPackage, and places it on a grid of
// width x height points whose raster lies on the map as georeferencing
// says: reprojected into the raster's coordinate system (a layer that
// states none taken as WGS 84 longitude and latitude), then through its
// geotransform. On a raster without a geotransform only a layer without a
// coordinate system is placed, by pixel coordinates (column, row from the
// top). GPX's track and route points, which repeat its tracks and routes,
// are left out. Returns false with the reason on one line when the file
// cannot be read, is of another format or cannot be placed.
bool loadVectorLayer(const std::string& path, const Georeferencing& georeferencing, int32_t width, int32_t height,
                     LoadedLayer& loaded, std::string& reason);

// The load line's text for a layer read: its counts, or that nothing of it
// falls on the raster.
std::string layerLoadText(const LoadedLayer& loaded);
