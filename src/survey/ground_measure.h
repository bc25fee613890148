#pragma once

#include <cstdint>
#include <string>

#include "grid/pixel_grid.h"
#include "survey/ground_frame.h"

// What lies between two grid points A and B (columns u and rows v from the
// top): ground, the length on the map between them, in metres (along the
// geodesic of the ellipsoid for a geographic raster), or grid steps off
// the map; surface, the length along the heights between them, sampled at
// every grid step, in the same unit, heights in metres on the map (in
// their own unit, or levels, off it); rise, B's height less A's; grade,
// rise over ground. A height that is not there leaves rise and grade out.
struct GroundMeasure {
    bool onMap = false;
    bool picture = false;
    double ground = 0;
    double surface = 0;
    bool hasRise = false;
    double rise = 0;
};

GroundMeasure measureBetween(const PixelGrid& heights, const GroundFrame& frame, int32_t ua, int32_t va, int32_t ub,
                             int32_t vb);

// "A to B: ground D m, surface S m, rise +R m, grade G %", the rise and
// grade when there; off the map in px and the heights' unit (levels for a
// picture), with a word that says so.
std::string measureReport(const GroundMeasure& measure, const PixelGrid& heights);
