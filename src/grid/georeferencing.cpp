/*
 * Turns a raster's affine transform into the size of a pixel on the ground in metres, and rescales
 * that transform when the raster is read as another number of samples. groundPixelSize makes its
 * refusals first, each with a reason, then either applies the projected unit or goes through
 * degrees and the two metres-per-degree functions. Latitudes are passed in degrees throughout.
 */
#include "grid/georeferencing.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
// The WGS 84 ellipsoid: semi-major axis and flattening.
constexpr double kEquatorialRadius = 6378137.0;
constexpr double kFlattening = 1 / 298.257223563;
constexpr double kEccentricitySquared = kFlattening * (2 - kFlattening);

double radians(double degrees) { return degrees * kPi / 180; }

// 1 - e^2 sin^2(latitude), which both radii of curvature depend on.
double curvatureTerm(double latitude) {
    const double s = std::sin(radians(latitude));
    return 1 - kEccentricitySquared * s * s;
}

}  // namespace

double metresPerDegreeOfLatitude(double latitude) {
    // The meridian's radius of curvature, a (1 - e^2) / W^3.
    const double w = std::sqrt(curvatureTerm(latitude));
    // One degree of arc is the radius times pi / 180, so radians() turns a radius into a length
    // per degree: about 110574 m at the equator.
    return radians(kEquatorialRadius * (1 - kEccentricitySquared) / (w * w * w));
}

double metresPerDegreeOfLongitude(double latitude) {
    // The parallel's radius, N cos(latitude) with N = a / W.
    return radians(kEquatorialRadius / std::sqrt(curvatureTerm(latitude)) * std::cos(radians(latitude)));
}

GroundScale groundPixelSize(const Georeferencing& georeferencing, int32_t rows) {
    GroundScale scale;
    const std::array<double, 6>& t = georeferencing.transform;
    if (!georeferencing.hasTransform || georeferencing.crs == Georeferencing::Crs::None) {
        scale.reason = "not georeferenced";
        return scale;
    }
    if (t[2] != 0 || t[4] != 0) {
        scale.reason = "its geotransform is rotated";
        return scale;
    }
    // NaN != 0 is true, so a NaN term gets past the first two tests and only isfinite stops it.
    if (!(t[1] != 0 && t[5] != 0 && std::isfinite(t[1]) && std::isfinite(t[5]))) {
        scale.reason = "its geotransform has a zero pixel size";
        return scale;
    }
    if (georeferencing.crs == Georeferencing::Crs::Projected) {
        scale.x = std::abs(t[1]) * georeferencing.unitToMetres;
        scale.y = std::abs(t[5]) * georeferencing.unitToMetres;
    } else {
        // Row rows / 2 is the raster's middle: with t[3] = 50, t[5] = -0.5 and 20 rows, the
        // latitude is 45.
        const double latitude = (t[3] + t[5] * rows / 2.0) * georeferencing.unitToDegrees;
        scale.x = std::abs(t[1]) * georeferencing.unitToDegrees * metresPerDegreeOfLongitude(latitude);
        scale.y = std::abs(t[5]) * georeferencing.unitToDegrees * metresPerDegreeOfLatitude(latitude);
    }
    // A zero unit, or a latitude past a pole with its negative cosine, ends here.
    scale.known = scale.x > 0 && scale.y > 0 && std::isfinite(scale.x) && std::isfinite(scale.y);
    if (!scale.known) scale.reason = "its pixel size has no length on the ground";
    return scale;
}

std::array<double, 6> transformForGrid(const std::array<double, 6>& transform, int32_t sourceWidth,
                                       int32_t sourceHeight, int32_t width, int32_t height) {
    std::array<double, 6> t = transform;
    // The same extent in fewer samples makes longer steps: 1000 columns read as 250 multiply t[1]
    // and t[4] by 4. The corner t[0], t[3] stays put.
    const double across = double(sourceWidth) / width, down = double(sourceHeight) / height;
    t[1] *= across;
    t[4] *= across;
    t[2] *= down;
    t[5] *= down;
    return t;
}
