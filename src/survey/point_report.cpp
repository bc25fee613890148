/*
 * Builds the one-line description of a grid point from parts joined by commas. Map position and
 * latitude and longitude are added only where the frame can give them. The height part comes last
 * and is always there, so each part before it brings its own separator.
 */
#include "survey/point_report.h"

#include <cmath>
#include <cstdio>

#include "read/heights_note.h"
#include "survey/grid_heights.h"

namespace {

std::string mapPart(const GroundFrame& frame, const MapPoint& point) {
    char text[96];
    // Degrees want more decimals than metres to tell points a grid step
    // apart.
    std::snprintf(text, sizeof text, frame.geographic() ? "%.6f %.6f" : "%.2f %.2f", point.x, point.y);
    return frame.systemName().empty() ? text : text + (" " + frame.systemName());
}

// The sign moves into the letter: -33.5 and 151.25 give "33.50000 S 151.25000 E". Zero counts as N
// and E.
std::string latLonPart(double latitude, double longitude) {
    char text[64];
    std::snprintf(text, sizeof text, "%.5f %c %.5f %c", std::abs(latitude), latitude < 0 ? 'S' : 'N',
                  std::abs(longitude), longitude < 0 ? 'W' : 'E');
    return text;
}

std::string heightPart(const PixelGrid& heights, double height) {
    // Tested before the kind of grid, so a missing value reads the same for pictures and
    // elevations.
    if (std::isnan(height)) return "no data";
    if (!heights.isElevation()) return "level " + shortNumber(height);
    return shortNumber(height) + " " + heightUnitOf(heights.elevation);
}

}  // namespace

std::string pointReport(const PixelGrid& heights, const GroundFrame& frame, int32_t u, int32_t v) {
    std::string report = std::to_string(u) + ", " + std::to_string(v) + ": ";
    if (frame.onMap()) {
        const MapPoint point = frame.mapOf(u, v);
        report += mapPart(frame, point) + ", ";
        double latitude = 0, longitude = 0;
        if (frame.latLonOf(point, latitude, longitude)) report += latLonPart(latitude, longitude) + ", ";
    }
    return report + heightPart(heights, fileHeightAt(heights, u, v));
}
