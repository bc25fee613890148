#include "render/light.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "daylight/degrees.h"

namespace {

const double kHalfRoot = std::sqrt(0.5);  // cos 45 = sin 45
constexpr double kAmbient = 0.375;
constexpr double kLowestAltitude = 5;
constexpr double kHighestAltitude = 90;
// The four lights of a multidirectional light, from its azimuth.
constexpr double kFourLightOffsets[] = {-90, -45, 0, 45};

// Towards a light: x to the right (east), y to the grid's top (north), and
// up, where white stands, is negative z.
glm::dvec3 towardsLight(double azimuth, double altitude) {
    const double flat = cosDegrees(altitude);
    // The products of cos 45 with itself would miss 1/2 by an ulp.
    const auto times = [&](double trig) {
        return flat == kHalfRoot && std::abs(trig) == kHalfRoot ? std::copysign(0.5, trig) : flat * trig;
    };
    return {times(sinDegrees(azimuth)), times(cosDegrees(azimuth)), -sinDegrees(altitude)};
}

}  // namespace

int lightCount(const Light& light) { return light.multidirectional ? 4 : 1; }

double azimuthOfLight(const Light& light, int k) {
    return light.multidirectional ? turnedAzimuth(light.azimuth, kFourLightOffsets[k]) : light.azimuth;
}

LightRig rigOf(const Light& light) {
    LightRig rig;
    rig.count = lightCount(light);
    // A sun below the horizon sends no light: every cell keeps the floor.
    if (!(light.altitude > 0)) {
        rig.towards.fill(glm::dvec3(0.0));
        rig.bearing.fill(glm::dvec2(0.0));
        return rig;
    }
    if (!light.multidirectional) {
        rig.towards[0] = towardsLight(light.azimuth, light.altitude);
        return rig;
    }
    for (int k = 0; k < 4; ++k) {
        const glm::dvec3 towards = towardsLight(light.azimuth + kFourLightOffsets[k], light.altitude);
        const double horizontal = std::hypot(towards.x, towards.y);
        rig.towards[k] = towards;
        if (horizontal > 0) rig.bearing[k] = glm::dvec2(towards.x, towards.y) / horizontal;
    }
    return rig;
}

namespace {

// Whether a normal's squared length leaves a direction to shade by: a
// normal that is not a finite, non-zero vector has none.
bool hasDirection(double squaredLength) {
    return squaredLength > 0 && squaredLength < std::numeric_limits<double>::infinity();
}

// Each normal's f is worked out with selects where a branch would depend on
// the slope: across slopes facing every way such a branch keeps
// mispredicting, and without one a row of normals goes through vector
// registers. A select on a normal without direction drops what was worked
// out from it, whatever that was.
//
// With daylight, the light's part is taken by the share of the cell it
// reaches and the whole by the share of the sky the cell sees; without, the
// loop is the same but for those products, which it leaves out.
template <bool kWithDaylight>
void shadeUnderOneLight(const double* x, const double* y, const double* z, size_t count, const glm::dvec3& towards,
                        const CellDaylight& daylight, double* shades) {
    for (size_t k = 0; k < count; ++k) {
        const double squaredLength = x[k] * x[k] + y[k] * y[k] + z[k] * z[k];
        double facing = x[k] * towards.x + y[k] * towards.y + z[k] * towards.z;
        if constexpr (kWithDaylight) facing *= daylight.lit[0][k];
        // For flat ground N.L and |N| cos 45 are the same product, so the
        // ratio is exactly 1 and so is f.
        const double lit = kAmbient + (1 - kAmbient) * (facing / (std::sqrt(squaredLength) * kHalfRoot));
        double shade = facing > 0 ? lit : kAmbient;
        if constexpr (kWithDaylight) shade *= daylight.sky[k];
        shades[k] = hasDirection(squaredLength) ? shade : 1;
    }
}

// The weight of light k is sin^2 of the angle between the aspect and the
// light's azimuth: 1 - (h.d_k)^2 for h and d_k the unit horizontal directions
// of the normal and of the light, that is 1 - (n.d_k)^2 / |n|^2 for n the
// normal's horizontal part. Flat ground has no aspect and takes every light
// by half, as does a light straight above. Each light's part is
// cos i_k / cos 45, the division by |N| cos 45 made once for the four.
template <bool kWithDaylight>
void shadeUnderFourLights(const double* x, const double* y, const double* z, size_t count, const LightRig& rig,
                          const CellDaylight& daylight, double* shades) {
    // A piece of the normals at a time, one light after the other over it,
    // summing the lights' parts in shades.
    constexpr size_t kPiece = 256;
    double perAcrossSquared[kPiece], perLength[kPiece];
    for (size_t first = 0; first < count; first += kPiece) {
        const size_t end = std::min(count, first + kPiece);
        for (size_t k = first; k < end; ++k) {
            const double acrossSquared = x[k] * x[k] + y[k] * y[k];
            const double squaredLength = acrossSquared + z[k] * z[k];
            perAcrossSquared[k - first] = acrossSquared > 0 ? 1 / acrossSquared : 0;
            perLength[k - first] = 1 / (std::sqrt(squaredLength) * kHalfRoot);
            shades[k] = 0;
        }
        for (int light = 0; light < rig.count; ++light) {
            const glm::dvec2 bearing = rig.bearing[light];
            const glm::dvec3 towards = rig.towards[light];
            const bool hasBearing = bearing.x != 0 || bearing.y != 0;
            for (size_t k = first; k < end; ++k) {
                const double acrossSquared = x[k] * x[k] + y[k] * y[k];
                const double along = x[k] * bearing.x + y[k] * bearing.y;
                const double aspectWeight = 1 - along * along * perAcrossSquared[k - first];
                const double weight = hasBearing && acrossSquared > 0 ? aspectWeight : 0.5;
                const double facing = x[k] * towards.x + y[k] * towards.y + z[k] * towards.z;
                double part = weight * facing * perLength[k - first];
                if constexpr (kWithDaylight) part *= daylight.lit[light][k];
                shades[k] += facing > 0 ? part : 0;
            }
        }
        for (size_t k = first; k < end; ++k) {
            const double squaredLength = x[k] * x[k] + y[k] * y[k] + z[k] * z[k];
            double shade = kAmbient + (1 - kAmbient) * (shades[k] / 2);
            if constexpr (kWithDaylight) shade *= daylight.sky[k];
            shades[k] = hasDirection(squaredLength) ? shade : 1;
        }
    }
}

}  // namespace

void shadeNormals(const double* x, const double* y, const double* z, size_t count, const LightRig& rig,
                  double* shades, const CellDaylight* daylight) {
    const CellDaylight none{};
    if (rig.count == 1 && daylight)
        shadeUnderOneLight<true>(x, y, z, count, rig.towards[0], *daylight, shades);
    else if (rig.count == 1)
        shadeUnderOneLight<false>(x, y, z, count, rig.towards[0], none, shades);
    else if (daylight)
        shadeUnderFourLights<true>(x, y, z, count, rig, *daylight, shades);
    else
        shadeUnderFourLights<false>(x, y, z, count, rig, none, shades);
}

double shadeOfNormal(const glm::dvec3& normal, const LightRig& rig) {
    double shade = 1;
    shadeNormals(&normal.x, &normal.y, &normal.z, 1, rig, &shade);
    return shade;
}

double turnedAzimuth(double azimuth, double degrees) {
    const double turned = std::fmod(azimuth + degrees, 360);
    return turned < 0 ? turned + 360 : turned;
}

double raisedAltitude(double altitude, double degrees) {
    return std::clamp(altitude + degrees, kLowestAltitude, kHighestAltitude);
}
