/*
 * Words an elevation raster's range and pixel size as one line of text, passing each number
 * through shortNumber so that all are written alike.
 */
#include "read/heights_note.h"

#include <cmath>
#include <cstdio>

std::string shortNumber(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string number = text;
    if (number.find('.') != std::string::npos) {
        // "1200.00" becomes "1200." and then "1200"; the point keeps the erasing from reaching the
        // whole part's own zeros.
        number.erase(number.find_last_not_of('0') + 1);
        if (number.back() == '.') number.pop_back();
    }
    // -0.001 prints as "-0.00", which is trimmed to "-0".
    return number == "-0" ? "0" : number;
}

std::string heightUnitOf(const ElevationRange& elevation) {
    return elevation.unit.empty() ? "m" : elevation.unit;
}

std::string heightsNote(const PixelGrid& grid) {
    if (!grid.isElevation() || !grid.elevation.hasValues) return "";
    std::string note = "heights " + shortNumber(grid.elevation.low) + " to " + shortNumber(grid.elevation.high) + " " +
                       heightUnitOf(grid.elevation);
    const GroundScale& scale = grid.groundScale;
    if (scale.known) note += ", pixel " + shortNumber(scale.x) + " x " + shortNumber(scale.y) + " m";
    return note;
}
