/*
 * Ties grid points to places on the map, to latitudes and longitudes, and to distances on the
 * ground. The constructor takes over the grid's transform and sets up the way to WGS84, returning
 * early where the georeferencing does not reach that far. mapOf() and gridOf() undo each other,
 * and the map points they deal in are what latLonOf() and groundMetres() take.
 */
#include "survey/ground_frame.h"

#include <cmath>

#include <gdal.h>
#include <geodesic.h>
#include <ogr_srs_api.h>

struct GroundFrame::Reprojection {
    OGRSpatialReferenceH system = nullptr;
    OGRSpatialReferenceH wgs84 = nullptr;
    OGRCoordinateTransformationH toWgs84 = nullptr;
    ~Reprojection() {
        if (toWgs84) OCTDestroyCoordinateTransformation(toWgs84);
        if (wgs84) OSRDestroySpatialReference(wgs84);
        if (system) OSRDestroySpatialReference(system);
    }
};

namespace {

std::string authorityCode(OGRSpatialReferenceH system) {
    const char* authority = OSRGetAuthorityName(system, nullptr);
    const char* code = OSRGetAuthorityCode(system, nullptr);
    return authority && code ? std::string(authority) + ":" + code : "";
}

// The system's authority and code, found among EPSG's when the file names
// none, or else its name.
std::string shortNameOf(OGRSpatialReferenceH system) {
    std::string name = authorityCode(system);
    if (!name.empty()) return name;
    // Identifying writes the code it finds into the system, so it is done on a clone.
    OGRSpatialReferenceH copy = OSRClone(system);
    if (OSRAutoIdentifyEPSG(copy) == OGRERR_NONE) name = authorityCode(copy);
    OSRDestroySpatialReference(copy);
    if (!name.empty()) return name;
    const char* own = OSRGetName(system);
    return own ? own : "";
}

}  // namespace

GroundFrame::GroundFrame(const PixelGrid& grid) {
    const Georeferencing& georeferencing = grid.georeferencing;
    onMap_ = georeferencing.hasTransform && georeferencing.crs != Georeferencing::Crs::None;
    if (!onMap_) return;
    geographic_ = georeferencing.crs == Georeferencing::Crs::Geographic;
    transform_ = georeferencing.transform;
    invertible_ = GDALInvGeoTransform(transform_.data(), inverse_.data()) != 0;
    unitToMetres_ = georeferencing.unitToMetres;
    unitToDegrees_ = georeferencing.unitToDegrees;
    reprojection_ = std::make_unique<Reprojection>();
    Reprojection& r = *reprojection_;
    r.system = OSRNewSpatialReference(georeferencing.wkt.c_str());
    if (!r.system) return;
    // Map points are x then y, as the transform gives them; without this a system such as
    // EPSG:4326 would expect latitude first.
    OSRSetAxisMappingStrategy(r.system, OAMS_TRADITIONAL_GIS_ORDER);
    systemName_ = shortNameOf(r.system);
    OGRErr error = OGRERR_NONE;
    semiMajor_ = OSRGetSemiMajor(r.system, &error);
    const double inverseFlattening = OSRGetInvFlattening(r.system, &error);
    flattening_ = inverseFlattening > 0 ? 1 / inverseFlattening : 0;
    if (!(semiMajor_ > 0)) {
        semiMajor_ = 6378137.0;
        flattening_ = 1 / 298.257223563;
    }
    r.wgs84 = OSRNewSpatialReference(nullptr);
    OSRSetWellKnownGeogCS(r.wgs84, "WGS84");
    OSRSetAxisMappingStrategy(r.wgs84, OAMS_TRADITIONAL_GIS_ORDER);
    // A failure to set it up is no error: the point then has no latitude.
    CPLPushErrorHandler(CPLQuietErrorHandler);
    r.toWgs84 = OCTNewCoordinateTransformation(r.system, r.wgs84);
    CPLPopErrorHandler();
}

// Defined here, where Reprojection is a complete type, as its owning pointer needs that to delete
// it.
GroundFrame::~GroundFrame() = default;

MapPoint GroundFrame::mapOf(double u, double v) const {
    const std::array<double, 6>& t = transform_;
    // The transform counts from the outer corner of the first pixel, grid points from pixel
    // middles, hence the half. With t[0] = 500000, t[1] = 10 and t[2] = 0, u = 0 lands at x =
    // 500005.
    const double p = u + 0.5, l = v + 0.5;
    return {t[0] + p * t[1] + l * t[2], t[3] + p * t[4] + l * t[5]};
}

// The point may lie off the grid: u and v are then below 0 or past the last column or row, which
// is left to the caller to check.
bool GroundFrame::gridOf(const MapPoint& point, double& u, double& v) const {
    if (!onMap_ || !invertible_) return false;
    const std::array<double, 6>& t = inverse_;
    u = t[0] + point.x * t[1] + point.y * t[2] - 0.5;
    v = t[3] + point.x * t[4] + point.y * t[5] - 0.5;
    return std::isfinite(u) && std::isfinite(v);
}

bool GroundFrame::latLonOf(const MapPoint& point, double& latitude, double& longitude) const {
    if (!reprojection_ || !reprojection_->toWgs84) return false;
    double x = point.x, y = point.y, z = 0;
    int done = 0;
    CPLPushErrorHandler(CPLQuietErrorHandler);
    // done tells whether this one point went through. On failure latitude and longitude are left
    // as they were.
    const bool ok = OCTTransformEx(reprojection_->toWgs84, 1, &x, &y, &z, &done) && done;
    CPLPopErrorHandler();
    if (!ok || !std::isfinite(x) || !std::isfinite(y)) return false;
    longitude = x;
    latitude = y;
    return true;
}

double GroundFrame::groundMetres(const MapPoint& a, const MapPoint& b) const {
    if (!geographic_) return std::hypot(b.x - a.x, b.y - a.y) * unitToMetres_;
    // A degree of longitude shrinks towards the poles, so the distance is taken along the
    // ellipsoid. geod_inverse() wants latitude before longitude, in degrees, hence y first.
    geod_geodesic ellipsoid;
    geod_init(&ellipsoid, semiMajor_, flattening_);
    double metres = 0;
    geod_inverse(&ellipsoid, a.y * unitToDegrees_, a.x * unitToDegrees_, b.y * unitToDegrees_, b.x * unitToDegrees_,
                 &metres, nullptr, nullptr);
    return metres;
}
