#pragma once

#include <string>

#include "render/relief_view.h"

// reliefscope --shade-out OUT.tif: the shade of every cell of the view's
// heights, as the window shades them (render/shade_raster.h), written as a
// Float32 GeoTIFF with the heights' georeferencing to a new file, never over
// one and never in part. Prints "reliefscope: wrote OUT.tif" on standard
// output, or the reason on standard error; returns the exit status, 0 when
// written, 1 otherwise.
int runShadeExport(const ReliefView& view, const std::string& path);
