#pragma once

#include <string>

#include "grid/pixel_grid.h"

// The contour interval a run asks for over heights: interval, or the round
// one for their range when 0. False, with the line that names it (without
// a newline), when it would draw no line or more than the most.
bool contourIntervalFor(const PixelGrid& heights, double& interval, std::string& problem);

// reliefscope --contours-out OUT: the contour lines of heights at interval
// written to a new file at path (never over one, never part of one), and
// "reliefscope: wrote PATH: N lines" printed. Returns the exit status: 0
// when written, 1 when the lines or the file cannot be made.
int runContoursExport(const PixelGrid& heights, double interval, const std::string& path);
