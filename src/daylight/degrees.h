#pragma once

#include <cmath>

// Sines and cosines of angles in degrees, exact at whole multiples of 45
// degrees, so that a light from the north-west at 45 degrees points exactly
// where shading has always pointed it and a light from the west has no
// north in it.
inline double sinDegrees(double degrees) {
    constexpr double kPi = 3.14159265358979323846;
    const double halfRoot = std::sqrt(0.5);
    const double turn = std::fmod(std::fmod(degrees, 360) + 360, 360);
    if (std::fmod(turn, 45) == 0) {
        const double eighths[] = {0, halfRoot, 1, halfRoot, 0, -halfRoot, -1, -halfRoot};
        return eighths[static_cast<int>(turn / 45) % 8];
    }
    return std::sin(turn * kPi / 180);
}

inline double cosDegrees(double degrees) { return sinDegrees(degrees + 90); }
