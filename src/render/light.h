#pragma once

#include <array>
#include <cstddef>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

// The light that shades the relief: where it comes from, as a map gives
// directions (azimuth in degrees clockwise from the grid's top, which is
// north on a map; altitude in degrees above the picture plane), and
// whether it is multidirectional.
//
// A multidirectional light is four lights at the altitude, from the azimuth
// and 45 and 90 degrees anticlockwise of it and 45 degrees clockwise (225,
// 270, 315 and 360 for the starting 315), each cell taking them weighted by
// its aspect a, the direction its slope faces: light k counts
// sin^2(a - azimuth_k), most for a light that grazes the slope along its
// contour, and the weights of the four always sum to 2. So slopes facing
// every way show their relief, where one light leaves those facing across
// it flat.
struct Light {
    double azimuth = 315;
    double altitude = 45;
    bool multidirectional = false;
};

// Where a light points, as shading uses it.
struct LightRig {
    // Towards each light, in drawing units, unit length.
    std::array<glm::dvec3, 4> towards{};
    // The unit horizontal direction of each, or 0 for a light straight
    // above, which has none.
    std::array<glm::dvec2, 4> bearing{};
    int count = 1;
};

// A light whose altitude is not above 0, a sun below the horizon, lights
// nothing.
LightRig rigOf(const Light& light);

// How many lights a light is, and the azimuth of light k of them.
int lightCount(const Light& light);
double azimuthOfLight(const Light& light, int k);

// f for a cell of normal N, of any length, under the rig: for one light
//     f = 3/8 + 5/8 max(0, cos i) / cos 45,  cos i = N.L / |N|,
// and for four, cos i replaced by sum_k w_k max(0, cos i_k) / 2. A normal
// that is not a finite, non-zero vector leaves the colour as it is (f = 1).
double shadeOfNormal(const glm::dvec3& normal, const LightRig& rig);

// What reaches each of a run of cells besides its slope's light: lit[k],
// the share of the cell that light k reaches (0 in its shadow, 1 where
// nothing shades it), and sky, the share of the sky the cell sees.
struct CellDaylight {
    std::array<const double*, 4> lit{};
    const double* sky = nullptr;
};

// shadeOfNormal for count normals at once, given by their components. With
// daylight, the part of each light in f is taken by the share of the cell it
// reaches, so that a cell in the shadow of every light keeps the floor of
// 3/8, and f then by the share of the sky the cell sees.
void shadeNormals(const double* x, const double* y, const double* z, size_t count, const LightRig& rig,
                  double* shades, const CellDaylight* daylight = nullptr);

// The azimuth a turn of the light leaves, in 0..360, and the altitude a
// change leaves, within 5..90.
double turnedAzimuth(double azimuth, double degrees);
double raisedAltitude(double altitude, double degrees);
