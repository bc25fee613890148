#pragma once

#include <array>
#include <cstdint>
#include <string>

// Where a raster lies on the map, as its file says: the affine transform
// from pixel (column, row from the top) to map position, and what the map's
// coordinates are.
struct Georeferencing {
    enum class Crs { None, Projected, Geographic };

    bool hasTransform = false;
    // x = t[0] + column t[1] + row t[2], y = t[3] + column t[4] + row t[5],
    // for the edges of pixels (column 0, row 0 is the top-left corner).
    std::array<double, 6> transform{};
    Crs crs = Crs::None;
    // A projected system's unit in metres; a geographic one's in degrees.
    double unitToMetres = 1;
    double unitToDegrees = 1;
    // The system as well-known text, for reprojection.
    std::string wkt;
};

// How much ground one pixel covers, in metres, across (x) and up (y).
struct GroundScale {
    bool known = false;
    double x = 0;
    double y = 0;
    // Why there is none, when there is none: "not georeferenced", ...
    std::string reason;
};

// The ground size of a pixel of a raster `rows` pixels high: a
// projected system's units converted to metres; a geographic system's
// degrees converted at the raster's centre latitude on the WGS 84
// ellipsoid. None for a raster without a transform or a system, or whose
// transform is rotated or sheared or has a zero pixel size.
GroundScale groundPixelSize(const Georeferencing& georeferencing, int32_t rows);

// Metres along a meridian and along a parallel for one degree at a
// latitude, on the WGS 84 ellipsoid.
double metresPerDegreeOfLatitude(double latitude);
double metresPerDegreeOfLongitude(double latitude);

// The transform of the same raster read as a grid of width x height
// samples instead of sourceWidth x sourceHeight.
std::array<double, 6> transformForGrid(const std::array<double, 6>& transform, int32_t sourceWidth,
                                       int32_t sourceHeight, int32_t width, int32_t height);
