#pragma once

#include <string>

#include "render/relief_view.h"
#include "solid/solid_options.h"

// Writes the solid of the view's relief to a new file at path, never
// overwriting one and never leaving part of one behind. Returns the line to
// print, "reliefscope: wrote PATH: ...", or false with the line that says
// why not, "reliefscope: PATH: REASON"; both escaped for the console.
bool writeReliefSolidFile(const ReliefView& view, const SolidOptions& options, const std::string& path,
                          std::string& line);

// reliefscope --stl OUT: the line on standard output, or the reason on
// standard error; the exit status, 0 when written, 1 otherwise.
int runSolidExport(const ReliefView& view, const SolidOptions& options, const std::string& path);
