#pragma once

#include <string>

#include "grid/pixel_grid.h"
#include "survey/ground_profile.h"

// reliefscope --profile LINE OUT.csv: the heights along the line written to
// a new file at path (never over one, never part of one), and
// "reliefscope: wrote PATH: N points" printed. Returns the exit status: 0
// when written, 1 when the file cannot be, 2 when the line does not fit the
// raster (it leaves it, has no length, or is in map coordinates over a
// raster that has none).
int runProfileExport(const PixelGrid& heights, const ProfileLine& line, const std::string& path);
