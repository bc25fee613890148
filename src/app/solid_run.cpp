/*
 * Plans a relief's solid, writes it as STL to a new file and prints how that went, on standard
 * output or standard error.
 */
#include "app/solid_run.h"

#include <cstdio>
#include <cstdlib>

#include "app/console_text.h"
#include "app/relief_solid.h"
#include "grid/output_file.h"

bool writeReliefSolidFile(const ReliefView& view, const SolidOptions& options, const std::string& path,
                          std::string& line) {
    SolidPlan plan;
    std::string reason;
    SolidFigures figures;
    // Holds plan and figures by reference: the plan must be made before this runs, and the figures
    // count once writeNewFile has succeeded.
    const FileFiller fill = [&](std::FILE* file, std::string& why) { return writeSolidStl(plan, file, figures, why); };
    if (!planReliefSolid(view, options, plan, reason) || !writeNewFile(path, fill, reason)) {
        // Planning and writing both leave their cause in reason, so one message serves either.
        line = fileMessageLine(path, reason);
        return false;
    }
    line = solidWrittenLine(escapedForConsole(path), figures);
    return true;
}

int runSolidExport(const ReliefView& view, const SolidOptions& options, const std::string& path) {
    std::string line;
    const bool written = writeReliefSolidFile(view, options, path, line);
    std::fputs(line.c_str(), written ? stdout : stderr);
    return written ? EXIT_SUCCESS : EXIT_FAILURE;
}
