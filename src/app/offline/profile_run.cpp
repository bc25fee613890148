/*
 * Samples the heights along a line and writes the points as CSV to a new file; a line that cannot
 * be sampled ends the run before the file is begun.
 */
#include "app/offline/profile_run.h"

#include <cstdio>
#include <cstdlib>

#include "app/console/console_text.h"
#include "files/output_file.h"

namespace {

// Differs from EXIT_FAILURE, so that a script can tell a bad line from an output that cannot be
// written.
constexpr int kBadValueStatus = 2;

}  // namespace

int runProfileExport(const PixelGrid& heights, const ProfileLine& line, const std::string& path) {
    const GroundFrame frame(heights);
    GroundProfile profile;
    std::string reason;
    if (!profileAlong(heights, frame, line, profile, reason)) {
        std::fputs(fittedConsoleLine(escapedForConsole("reliefscope: option '--profile': " + reason) + "\n").c_str(),
                   stderr);
        return kBadValueStatus;
    }
    // The filler's reason goes unused because writeProfileCsv takes none.
    const FileFiller fill = [&](std::FILE* file, std::string&) { return writeProfileCsv(profile, file); };
    if (!writeNewFile(path, fill, reason)) {
        std::fputs(fileMessageLine(path, reason).c_str(), stderr);
        return EXIT_FAILURE;
    }
    const std::string written =
        "reliefscope: wrote " + escapedForConsole(path) + ": " + std::to_string(profile.points.size()) + " points\n";
    std::fputs(fittedConsoleLine(written).c_str(), stdout);
    return EXIT_SUCCESS;
}
