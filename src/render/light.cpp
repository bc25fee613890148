#include "render/light.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace {

constexpr double kPi = 3.14159265358979323846;
const double kHalfRoot = std::sqrt(0.5);  // cos 45 = sin 45
constexpr double kAmbient = 0.375;
constexpr double kLowestAltitude = 5;
constexpr double kHighestAltitude = 90;

// The sine of whole multiples of 45 degrees without rounding, so that a
// light from the north-west at 45 degrees points exactly where shading has
// always pointed it.
double sinDegrees(double degrees) {
    const double turn = std::fmod(std::fmod(degrees, 360) + 360, 360);
    if (std::fmod(turn, 45) == 0) {
        const double eighths[] = {0, kHalfRoot, 1, kHalfRoot, 0, -kHalfRoot, -1, -kHalfRoot};
        return eighths[static_cast<int>(turn / 45) % 8];
    }
    return std::sin(turn * kPi / 180);
}

double cosDegrees(double degrees) { return sinDegrees(degrees + 90); }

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

LightRig rigOf(const Light& light) {
    LightRig rig;
    if (!light.multidirectional) {
        rig.towards[0] = towardsLight(light.azimuth, light.altitude);
        return rig;
    }
    rig.count = 4;
    const double offsets[] = {-90, -45, 0, 45};
    for (int k = 0; k < 4; ++k) {
        const glm::dvec3 towards = towardsLight(light.azimuth + offsets[k], light.altitude);
        const double horizontal = std::hypot(towards.x, towards.y);
        rig.towards[k] = towards;
        if (horizontal > 0) rig.bearing[k] = glm::dvec2(towards.x, towards.y) / horizontal;
    }
    return rig;
}

double shadeOfNormal(const glm::dvec3& normal, const LightRig& rig) {
    const double squaredLength = glm::dot(normal, normal);
    if (!(squaredLength > 0) || !std::isfinite(squaredLength)) return 1;
    const double length = std::sqrt(squaredLength);
    if (rig.count == 1) {
        const double facing = glm::dot(normal, rig.towards[0]);
        if (!(facing > 0)) return kAmbient;
        // For flat ground N.L and |N| cos 45 are the same product, so the
        // ratio is exactly 1 and so is f.
        return kAmbient + (1 - kAmbient) * (facing / (length * kHalfRoot));
    }
    // The weight of light k is sin^2 of the angle between the aspect and
    // the light's azimuth: 1 - (h.d_k)^2 for h and d_k the unit horizontal
    // directions of the normal and of the light, that is 1 - (n.d_k)^2 / |n|^2
    // for n the normal's horizontal part. Flat ground has no aspect and takes
    // every light by half. Each light's part is cos i_k / cos 45, the
    // division by |N| cos 45 made once for the four.
    const double acrossSquared = normal.x * normal.x + normal.y * normal.y;
    const double perAcrossSquared = acrossSquared > 0 ? 1 / acrossSquared : 0;
    const double perLength = 1 / (length * kHalfRoot);
    double sum = 0;
    for (int k = 0; k < rig.count; ++k) {
        const glm::dvec2& bearing = rig.bearing[k];
        double weight = 0.5;
        if (acrossSquared > 0 && (bearing.x != 0 || bearing.y != 0)) {
            const double along = normal.x * bearing.x + normal.y * bearing.y;
            weight = 1 - along * along * perAcrossSquared;
        }
        const double facing = glm::dot(normal, rig.towards[k]);
        if (facing > 0) sum += weight * facing * perLength;
    }
    return kAmbient + (1 - kAmbient) * (sum / 2);
}

double turnedAzimuth(double azimuth, double degrees) {
    const double turned = std::fmod(azimuth + degrees, 360);
    return turned < 0 ? turned + 360 : turned;
}

double raisedAltitude(double altitude, double degrees) {
    return std::clamp(altitude + degrees, kLowestAltitude, kHighestAltitude);
}
