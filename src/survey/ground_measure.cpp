/*
 * Measures the way from one grid point to another and puts the result into words. The ground
 * length and the rise come from the two end points alone, while the surface length is summed over
 * a profile sampled between them. Whether the frame is on the map settles the units, and the
 * measure carries that on to the text together with the picture flag.
 */
#include "survey/ground_measure.h"

#include <cmath>
#include <cstdio>

#include "read/heights_note.h"
#include "survey/grid_heights.h"
#include "survey/ground_profile.h"

GroundMeasure measureBetween(const PixelGrid& heights, const GroundFrame& frame, int32_t ua, int32_t va, int32_t ub,
                             int32_t vb) {
    GroundMeasure measure;
    measure.onMap = frame.onMap();
    measure.picture = !heights.isElevation();
    // Heights in metres go with lengths in metres; off the map they stay in
    // their unit.
    const double metres = measure.onMap ? metresPerHeightUnit(heights.elevation.unit) : 1;
    const GroundProfile profile = profileBetween(heights, frame, ua, va, ub, vb);
    measure.ground = measure.onMap ? frame.groundMetres(frame.mapOf(ua, va), frame.mapOf(ub, vb))
                                   : std::hypot(double(ub - ua), double(vb - va));
    for (size_t k = 1; k < profile.points.size(); ++k) {
        const ProfilePoint& a = profile.points[k - 1];
        const ProfilePoint& b = profile.points[k];
        // A piece 3 m across and 4 m up adds 5 m to the surface. A height missing at either end of
        // the piece makes up NaN.
        const double across = b.distance - a.distance, up = (b.height - a.height) * metres;
        // Across a hole, the ground's length alone.
        measure.surface += std::isnan(up) ? across : std::hypot(across, up);
    }
    // NaN at either end carries through the subtraction, so one test on the result covers both
    // heights.
    const double rise = (fileHeightAt(heights, ub, vb) - fileHeightAt(heights, ua, va)) * metres;
    measure.hasRise = !std::isnan(rise);
    if (measure.hasRise) measure.rise = rise;
    return measure;
}

std::string measureReport(const GroundMeasure& measure, const PixelGrid& heights) {
    const char* length = measure.onMap ? "m" : "px";
    const std::string height =
        measure.onMap ? "m" : measure.picture ? "levels" : heightUnitOf(heights.elevation);
    char text[256];
    std::snprintf(text, sizeof text, "A to B: ground %.1f %s, surface %.1f %s", measure.ground, length,
                  measure.surface, length);
    std::string report = text;
    if (measure.hasRise) {
        std::snprintf(text, sizeof text, ", rise %+.1f %s", measure.rise, height.c_str());
        report += text;
        // With A and B on the same point there is no length to divide by, so the grade is left
        // out. A rise of 5 over a ground length of 50 gives 10.0 %.
        if (measure.ground > 0) {
            std::snprintf(text, sizeof text, ", grade %.1f %%", 100 * measure.rise / measure.ground);
            report += text;
        }
    }
    if (!measure.onMap) report += measure.picture ? ", in pixels and levels: no map" : ", in pixels: no map";
    return report;
}
