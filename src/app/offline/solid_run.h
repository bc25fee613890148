#pragma once

#include <atomic>
#include <string>

#include "render/relief_view.h"
#include "solid/solid_options.h"

// What writing a solid came to: the line to print, escaped for the
// console, "reliefscope: wrote PATH: ..." on standard output when written,
// "reliefscope: PATH: REASON" on standard error when not.
struct SolidOutcome {
    bool written = false;
    std::string line;
};

// Writes the solid of the view's relief to a new file at path, never
// overwriting one and never leaving part of one behind.
SolidOutcome writeReliefSolidFile(const ReliefView& view, const SolidOptions& options, const std::string& path);

// The same as the next free STEM-001.stl, STEM-002.stl... in the folder the
// viewer started in; nothing is written once stop has become true.
SolidOutcome writeNumberedReliefSolid(const ReliefView& view, const SolidOptions& options, const std::string& stem,
                                      const std::atomic<bool>* stop);

// reliefscope --stl OUT: the line printed; the exit status, 0 when written,
// 1 otherwise.
int runSolidExport(const ReliefView& view, const SolidOptions& options, const std::string& path);
