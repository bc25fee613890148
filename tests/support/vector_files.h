#pragma once

#include <string>
#include <vector>

#include "grid/vector_layer.h"
#include "support/fixtures.h"

// The test rasters' place on the map: 30 m pixels in UTM zone 32 north, the
// top-left corner at (500000, 5000000 + 30 rows), so that grid point
// (column j, row i from the bottom) stands at (500015 + 30 j, 5000015 + 30 i).
constexpr const char* kTestCrs = "EPSG:32632";
LayerPoint mapOfGridPoint(double j, double i);
// The geotransform of such a raster of `rows` pixels high.
std::array<double, 6> testGeoTransform(int rows);

// A georeferenced elevation raster of size x size pixels written into dir:
// a cone, highest (2500 m) at the middle and falling 15 m a pixel to 500 m.
std::string writeConeRaster(const TempDir& dir, const std::string& name, int size);
// The cone's height at a grid point of a size x size raster.
double coneHeight(int size, double j, double i);

// Map position (x, y) in the system `from` ("EPSG:...") taken into `to`,
// both in GIS order (x east, y north; longitude before latitude).
LayerPoint reprojected(const LayerPoint& p, const std::string& from, const std::string& to);

// A vector file written through GDAL's own drivers: lines and named points,
// in the system crs ("" for none).
struct VectorFeatures {
    std::vector<std::vector<LayerPoint>> lines;
    std::vector<LayerPlace> places;
};
std::string writeVectorFile(const TempDir& dir, const std::string& name, const std::string& driver,
                            const VectorFeatures& features, const std::string& crs);

// A GPX file of one track through the points (longitude, latitude) and the
// named waypoints, written as a GPS unit writes it.
std::string writeGpx(const TempDir& dir, const std::string& name, const std::vector<LayerPoint>& track,
                     const std::vector<LayerPlace>& waypoints);
