/*
 * Turns a line given as text into heights sampled along it, and writes them out as CSV. The text
 * is parsed first, then the ends are brought to grid points and checked against the raster, and
 * only then is the line sampled, in grid steps whichever coordinates it was given in.
 * profileBetween itself checks neither bounds nor length; those checks sit in profileAlong.
 */
#include "survey/ground_profile.h"

#include <cmath>
#include <cstdlib>

#include "survey/grid_heights.h"

namespace {

// Four numbers apart by commas, the whole text.
bool readFourNumbers(const char* text, double (&numbers)[4]) {
    for (int k = 0; k < 4; ++k) {
        char* end = nullptr;
        numbers[k] = std::strtod(text, &end);
        // strtod also accepts "nan" and "inf" and turns an overflow into infinity, so the finite
        // test is needed besides the one for no number at all.
        if (end == text || !std::isfinite(numbers[k])) return false;
        // A comma must follow each of the first three numbers and the text's end the fourth, so
        // "1,2,3" and "1,2,3,4,5" both fail.
        if (*end != (k < 3 ? ',' : 0)) return false;
        text = end + (k < 3 ? 1 : 0);
    }
    return true;
}

// For a width of 100, u may run from -0.5 to 99.5. NaN fails the comparisons and so counts as
// outside.
bool insideGrid(const PixelGrid& grid, double u, double v) {
    // The raster reaches half a step past its outer points.
    return u >= -0.5 && v >= -0.5 && u <= grid.width - 0.5 && v <= grid.height - 0.5;
}

std::string lineText(const ProfileLine& line) {
    char text[160];
    std::snprintf(text, sizeof text, "%s%.10g,%.10g,%.10g,%.10g", line.inPixels ? "px:" : "", line.from.x,
                  line.from.y, line.to.x, line.to.y);
    return text;
}

}  // namespace

bool parseProfileLine(const std::string& text, ProfileLine& line, std::string& reason) {
    const bool inPixels = text.rfind("px:", 0) == 0;
    double numbers[4];
    if (!readFourNumbers(text.c_str() + (inPixels ? 3 : 0), numbers)) {
        reason = "needs X1,Y1,X2,Y2 in map coordinates or px:C1,R1,C2,R2, not '" + text + "'";
        return false;
    }
    // The line is written only after all four numbers were read, so a failed parse leaves the
    // caller's line as it was.
    line.inPixels = inPixels;
    line.from = {numbers[0], numbers[1]};
    line.to = {numbers[2], numbers[3]};
    return true;
}

GroundProfile profileBetween(const PixelGrid& heights, const GroundFrame& frame, double u1, double v1, double u2,
                             double v2) {
    GroundProfile profile;
    profile.onMap = frame.onMap();
    // Rounded up so that samples lie no more than about one grid step apart: from (0, 0) to (3, 4)
    // there are 5 steps and 6 points, and a length of 2.5 takes 3 steps. The floor of 1 keeps t
    // from dividing zero by zero when both ends are the same; the profile then has two equal
    // points.
    const double steps = std::max(1.0, std::ceil(std::hypot(u2 - u1, v2 - v1)));
    const auto count = static_cast<size_t>(steps) + 1;
    profile.points.reserve(count);
    for (size_t k = 0; k < count; ++k) {
        const double t = k / steps;
        ProfilePoint point;
        point.u = u1 + (u2 - u1) * t;
        point.v = v1 + (v2 - v1) * t;
        point.height = bilinearHeightAt(heights, point.u, point.v);
        if (profile.onMap) {
            point.map = frame.mapOf(point.u, point.v);
            point.hasLatLon = frame.latLonOf(point.map, point.latitude, point.longitude);
        }
        // Distances add up from point to point. On a geographic raster the total can exceed the
        // geodesic between the two ends, because the line is straight on the grid.
        if (k > 0) {
            const ProfilePoint& before = profile.points.back();
            point.distance = before.distance + (profile.onMap ? frame.groundMetres(before.map, point.map)
                                                              : std::hypot(point.u - before.u, point.v - before.v));
        }
        profile.points.push_back(point);
    }
    return profile;
}

bool profileAlong(const PixelGrid& heights, const GroundFrame& frame, const ProfileLine& line, GroundProfile& profile,
                  std::string& reason) {
    double u1 = line.from.x, v1 = line.from.y, u2 = line.to.x, v2 = line.to.y;
    // For a line in pixels the ends already are grid points; otherwise gridOf overwrites them
    // here, before the checks below use them.
    if (!line.inPixels && !(frame.gridOf(line.from, u1, v1) && frame.gridOf(line.to, u2, v2))) {
        reason = "the line '" + lineText(line) + "' is in map coordinates and the raster has none; give px:C1,R1,C2,R2";
        return false;
    }
    if (!insideGrid(heights, u1, v1) || !insideGrid(heights, u2, v2)) {
        reason = "the line '" + lineText(line) + "' leaves the raster";
        return false;
    }
    if (u1 == u2 && v1 == v2) {
        reason = "the line '" + lineText(line) + "' has no length";
        return false;
    }
    profile = profileBetween(heights, frame, u1, v1, u2, v2);
    return true;
}

bool writeProfileCsv(const GroundProfile& profile, std::FILE* file) {
    bool written = std::fputs(profile.onMap ? "distance_m,x,y,lon,lat,height\n" : "distance_px,x,y,lon,lat,height\n",
                              file) >= 0;
    for (const ProfilePoint& point : profile.points) {
        // The lone comma keeps the longitude and latitude fields in place when they are empty, so
        // the height stays in the sixth column.
        char lonLat[64] = ",";
        if (point.hasLatLon) std::snprintf(lonLat, sizeof lonLat, "%.8f,%.8f", point.longitude, point.latitude);
        char height[32] = "";
        if (!std::isnan(point.height)) std::snprintf(height, sizeof height, "%.3f", point.height);
        const double x = profile.onMap ? point.map.x : point.u, y = profile.onMap ? point.map.y : point.v;
        // The call stands before "&& written" so that the remaining points are still written after
        // a failure, while that failure stays in the result.
        written = std::fprintf(file, "%.3f,%.10g,%.10g,%s,%s\n", point.distance, x, y, lonLat, height) > 0 && written;
    }
    return written;
}
