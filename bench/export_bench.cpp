// The relief taken to other tools: the glTF mesh of a 4096 x 4096 rolling
// elevation model simplified to 0.1 mm (of a 100 mm print, as --mesh takes
// --max-error), timed from the loaded grid to the file on disk; and a
// 180-frame turntable of the bundled picture at 640 x 640 written by the
// viewer itself as an MP4 against the same frames as PNG files, the better
// of two runs of each, taken in turn.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/offline/relief_surface.h"
#include "app/workers/relief_solid.h"
#include "bench_pictures.h"
#include "files/output_file.h"
#include "mesh/gltf_file.h"

namespace {

constexpr int32_t kSide = 4096;
constexpr int kFrames = 180;
constexpr int kRounds = 2;

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

[[noreturn]] void failAndExit(const std::string& what) {
    std::fprintf(stderr, "export_bench: %s\n", what.c_str());
    std::exit(1);
}

void meshLine(const std::filesystem::path& dir) {
    const std::string dem = (dir / "rolling.tif").string();
    std::string reason;
    PixelGrid grid;
    if (!loadRollingTerrainFile(dem, kSide, grid, reason)) failAndExit(dem + ": " + reason);
    const ReliefView view = startingReliefView(grid, nullptr);
    const std::string out = (dir / "rolling.glb").string();
    const auto start = Clock::now();
    SolidPlan plan;
    if (!planReliefSolid(view, SolidOptions{100, 2, 0.1}, plan, reason)) failAndExit(reason);
    const SurfaceMesh mesh = surfaceMeshOf(plan, reliefPlacement(view, plan.field), reliefPointColours(view, plan.field));
    if (!writeNewFile(out, [&](std::FILE* file, std::string& why) { return writeGltf(file, mesh, true, why); }, reason))
        failAndExit(out + ": " + reason);
    std::printf("mesh %d glb: %.0f ms, %zu triangles\n", kSide, msSince(start), mesh.triangleCount());
}

// The viewer's run to its end, in milliseconds.
double timedRun(const std::string& arguments) {
    const auto start = Clock::now();
    if (std::system((std::string(RELIEFSCOPE_BINARY) + " " + arguments + " >/dev/null 2>&1").c_str()) != 0)
        failAndExit("reliefscope " + arguments + " failed");
    return msSince(start);
}

void videoLine(const std::filesystem::path& dir) {
    const std::string picture = std::string(EXAMPLES_DIR) + "/hills.bmp";
    const std::string common = " --frames " + std::to_string(kFrames) + " --size 640x640 " + picture;
    double video = 1e300, frames = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        const std::filesystem::path folder = dir / ("round" + std::to_string(round));
        std::filesystem::create_directories(folder);
        video = std::min(video, timedRun("--output " + (folder / "turn.mp4").string() + common));
        frames = std::min(frames, timedRun("--output " + (folder / "turn-%03d.png").string() + common));
        std::filesystem::remove_all(folder);
    }
    std::printf("video 640x640 %d frames mp4: %.0f ms, PNG frames %.0f ms: %.2fx\n", kFrames, video, frames,
                video / frames);
}

}  // namespace

int main() {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("reliefscope-export-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    meshLine(dir);
    videoLine(dir);
    std::filesystem::remove_all(dir);
}
