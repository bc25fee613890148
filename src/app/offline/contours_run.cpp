/*
 * Settles the contour interval for a height grid, then traces the lines and writes them to a new
 * file. contourIntervalFor replaces a 0 in the caller's variable, while runContoursExport passes
 * its interval on as it stands, so the first comes before the second.
 */
#include "app/offline/contours_run.h"

#include <cstdio>
#include <cstdlib>

#include "app/console/console_text.h"
#include "files/output_file.h"
#include "survey/contour_lines.h"

bool contourIntervalFor(const PixelGrid& heights, double& interval, std::string& problem) {
    const double low = heights.isElevation() ? heights.elevation.low : 0;
    const double high = heights.isElevation() ? heights.elevation.high : 255;
    // The default goes through the same check as a given interval, and stays in the caller's
    // variable even when the check fails.
    if (interval == 0) interval = defaultContourInterval(low, high);
    std::string reason;
    if (checkContourInterval(interval, low, high, reason)) return true;
    problem = "reliefscope: option '--contours': " + reason;
    return false;
}

int runContoursExport(const PixelGrid& heights, double interval, const std::string& path) {
    ContourSet set;
    std::string reason;
    const FileFiller fill = [&](std::FILE* file, std::string& why) {
        return writeContourFile(set, heights, path, file, why);
    };
    // The lines come first: fill reads set by reference, and a failed trace leaves no file begun.
    if (!makeContours(heights, interval, set, reason) || !writeNewFile(path, fill, reason)) {
        std::fputs(fileMessageLine(path, reason).c_str(), stderr);
        return EXIT_FAILURE;
    }
    const std::string written =
        "reliefscope: wrote " + escapedForConsole(path) + ": " + std::to_string(set.lines.size()) + " lines\n";
    std::fputs(fittedConsoleLine(written).c_str(), stdout);
    return EXIT_SUCCESS;
}
