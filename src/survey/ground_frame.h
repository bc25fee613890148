#pragma once

#include <memory>
#include <string>

#include "grid/pixel_grid.h"

// A point on the raster's own map, in its system's units.
struct MapPoint {
    double x = 0;
    double y = 0;
};

// Where on the ground a grid lies, ready to be asked: grid points to map
// coordinates and back, map coordinates to latitude and longitude on
// WGS 84, the system's short name and lengths on the ground. Made once a
// grid (setting up the reprojection takes milliseconds), then asked at
// every pointer move. Not for two threads at once.
//
// Grid points are named here as GDAL names pixels: column u from the left,
// row v from the top, the point's centre at whole u and v; the grid's own
// row i (from the bottom) is v = height - 1 - i.
class GroundFrame {
public:
    explicit GroundFrame(const PixelGrid& grid);
    ~GroundFrame();
    GroundFrame(const GroundFrame&) = delete;
    GroundFrame& operator=(const GroundFrame&) = delete;

    // Whether the grid has map coordinates: a transform and a system.
    bool onMap() const { return onMap_; }
    bool geographic() const { return geographic_; }
    // "EPSG:32632" where the system has an authority's code, else its name.
    const std::string& systemName() const { return systemName_; }

    MapPoint mapOf(double u, double v) const;
    // The grid point (u, v) at a map position; false for a transform that
    // cannot be inverted.
    bool gridOf(const MapPoint& point, double& u, double& v) const;
    // Latitude and longitude on WGS 84, in degrees; false where the system
    // cannot be reprojected there.
    bool latLonOf(const MapPoint& point, double& latitude, double& longitude) const;
    // Metres on the ground between two map positions: along the geodesic of
    // the system's ellipsoid for a geographic system, straight across the
    // map in its units for a projected one.
    double groundMetres(const MapPoint& a, const MapPoint& b) const;

private:
    struct Reprojection;
    bool onMap_ = false;
    bool geographic_ = false;
    std::array<double, 6> transform_{};
    std::array<double, 6> inverse_{};
    bool invertible_ = false;
    double unitToMetres_ = 1;
    double unitToDegrees_ = 1;
    double semiMajor_ = 6378137.0;
    double flattening_ = 1 / 298.257223563;
    std::string systemName_;
    std::unique_ptr<Reprojection> reprojection_;
};
