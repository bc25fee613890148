// The printed solid of a 4096 x 4096 rolling elevation model, 200 mm wide:
// the whole top, two triangles a cell, and the top simplified to 0.1 mm;
// the triangles and the time from the loaded grid to the file on disk.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/workers/relief_solid.h"
#include "bench_pictures.h"

namespace {

constexpr int32_t kSide = 4096;

// Does not return, so callers go on to use the plan, file or grid after their check without
// another branch.
void failAndExit(const std::string& what) {
    std::fprintf(stderr, "solid_bench: %s\n", what.c_str());
    std::exit(1);
}

struct Export {
    SolidFigures figures;
    double milliseconds = 0;
    uintmax_t bytes = 0;
};

// Plans the solid, writes it and closes the file inside one timed span, then measures and deletes
// the file outside it. Each call makes its own plan, so the second export reuses nothing planned
// by the first.
Export exportOnce(const ReliefView& view, double maxErrorMm, const std::string& path) {
    Export result;
    const auto start = std::chrono::steady_clock::now();
    SolidPlan plan;
    std::string reason;
    if (!planReliefSolid(view, SolidOptions{200, 2, maxErrorMm}, plan, reason)) failAndExit(reason);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) failAndExit("cannot write " + path);
    if (!writeSolidStl(plan, file, result.figures, reason)) failAndExit(reason);
    // Closing flushes what stdio still buffers. It has to come before the clock is read and the
    // size is taken, or the last bytes could be missing from both.
    std::fclose(file);
    result.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    result.bytes = std::filesystem::file_size(path);
    std::filesystem::remove(path);
    return result;
}

}  // namespace

int main() {
    // The process id keeps the files of runs going on at the same time apart.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("reliefscope-solid-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string dem = (dir / "rolling.tif").string();
    std::string reason;
    PixelGrid grid;
    // Made and loaded before either export starts its clock, so this cost is in neither time.
    if (!loadRollingTerrainFile(dem, kSide, grid, reason)) failAndExit(dem + ": " + reason);
    const ReliefView view = startingReliefView(grid, nullptr);
    const Export full = exportOnce(view, 0, (dir / "full.stl").string());
    const Export simplified = exportOnce(view, 0.1, (dir / "simplified.stl").string());
    std::filesystem::remove_all(dir);
    std::printf("stl %d: full %llu triangles %.0f ms; error 0.1 mm %llu triangles %.0f ms\n", kSide,
                static_cast<unsigned long long>(full.figures.triangles), full.milliseconds,
                static_cast<unsigned long long>(simplified.figures.triangles), simplified.milliseconds);
    // MB here means a million bytes: 500,000,000 bytes in 2000 ms print as 250 MB/s. The cast
    // keeps the fraction of the ratio, so 30 million triangles against 4 million print as 1/7.5.
    std::printf("stl full export: %.0f MB/s; simplified at 0.1 mm: 1/%.1f of the triangles\n",
                full.bytes / 1e6 / (full.milliseconds / 1000),
                static_cast<double>(full.figures.triangles) / simplified.figures.triangles);
}
