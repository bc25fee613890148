/*
 * Plans the solid of a relief and writes it as STL, either at a given path or under the next free
 * number. Both ways share writeReliefSolid, which plans, builds the filler and words the outcome,
 * and differ in the publish function that picks the name and creates the file. The outcome is
 * returned as a line, which runSolidExport prints.
 */
#include "app/offline/solid_run.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>

#include "app/console/console_text.h"
#include "app/workers/relief_solid.h"
#include "files/output_file.h"

namespace {

// Plans the solid and has publish write it through the filler it is given,
// publish returning whether it did, with the path it wrote or tried.
SolidOutcome writeReliefSolid(const ReliefView& view, const SolidOptions& options, const std::atomic<bool>* stop,
                              const std::string& failedPath,
                              const std::function<bool(const FileFiller&, std::string& path, std::string& reason)>& publish) {
    // The filler fills figures while the file is written, so they are read after publish has
    // succeeded.
    SolidPlan plan;
    SolidFigures figures;
    std::string path, reason;
    const FileFiller fill = [&](std::FILE* file, std::string& why) {
        return writeSolidStl(plan, file, figures, why, stop);
    };
    try {
        // An empty path means that publish has named no file, as when planning fails, so the
        // message falls back on failedPath.
        if (!planReliefSolid(view, options, plan, reason) || !publish(fill, path, reason))
            return {false, fileMessageLine(path.empty() ? failedPath : path, reason)};
    } catch (const std::bad_alloc&) {
        // Gives the plan's memory back first, since building the message needs some too.
        plan = SolidPlan();
        return {false, fileMessageLine(path.empty() ? failedPath : path, "not enough memory for the solid")};
    }
    return {true, solidWrittenLine(escapedForConsole(path), figures)};
}

}  // namespace

SolidOutcome writeReliefSolidFile(const ReliefView& view, const SolidOptions& options, const std::string& path) {
    return writeReliefSolid(view, options, nullptr, path, [&](const FileFiller& fill, std::string& taken, std::string& reason) {
        // Set before writing, so that a failure names this path.
        taken = path;
        return writeNewFile(path, fill, reason);
    });
}

SolidOutcome writeNumberedReliefSolid(const ReliefView& view, const SolidOptions& options, const std::string& stem,
                                      const std::atomic<bool>* stop) {
    // Until a number is taken, a failure for the stem "hill" is reported under "hill-NNN.stl".
    return writeReliefSolid(view, options, stop, stem + "-NNN.stl",
                            [&](const FileFiller& fill, std::string& taken, std::string& reason) {
                                return writeNumberedFile("", stem, ".stl", fill, taken, reason);
                            });
}

int runSolidExport(const ReliefView& view, const SolidOptions& options, const std::string& path) {
    const SolidOutcome outcome = writeReliefSolidFile(view, options, path);
    std::fputs(outcome.line.c_str(), outcome.written ? stdout : stderr);
    return outcome.written ? EXIT_SUCCESS : EXIT_FAILURE;
}
