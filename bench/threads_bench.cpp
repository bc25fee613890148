// The threads each pool runs at once under a 2-core affinity mask: the load
// of a 4096 x 4096 bitmap and of a GeoTIFF, the pyramid and the arrays,
// counted in /proc/self/task while each runs. Prints the most of any of
// them, its own band included.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <sched.h>

#include "app/workers/grid_store.h"
#include "bench_pictures.h"
#include "encoders/bmp_encode.h"
#include "read/load_pixel_grid.h"
#include "render/cell_cache.h"
#include "render/relief_view.h"
#include "support/core_mask.h"

namespace {

constexpr int32_t kSide = 4096;

void failAndExit(const std::string& what) {
    std::fprintf(stderr, "threads_bench: %s\n", what.c_str());
    std::exit(1);
}

int threadsNow() {
    int threads = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++threads;
    return threads;
}

// The most threads work runs at once: the process's threads counted while
// it runs on a thread of its own, less those that were there before it.
int poolThreads(const std::function<void()>& work) {
    const int before = threadsNow();
    std::atomic<bool> done{false};
    std::thread running([&] {
        work();
        done = true;
    });
    int most = 0;
    while (!done) most = std::max(most, threadsNow() - before);
    running.join();
    return most;
}

}  // namespace

int main() {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2)
        failAndExit("fewer than 2 cores to mask");
    const cpu_set_t two = firstCoresOf(allowed, 2);
    if (sched_setaffinity(0, sizeof two, &two) != 0) failAndExit("cannot set the mask");

    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("reliefscope-threads-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string bmp = (dir / "picture.bmp").string(), tiff = (dir / "terrain.tif").string();
    std::string reason;
    const PixelGrid picture = noisyColours(kSide);
    if (!writeFileBytes(bmp, encodeBmp24(picture))) failAndExit("cannot write " + bmp);
    if (!writeRaster(tiff, "GTiff", rollingTerrain(kSide, RasterImage::Type::Int16), {}, reason))
        failAndExit(reason);
    PixelGrid loaded, terrain;
    int most = 0;
    most = std::max(most, poolThreads([&] {
                        if (!loadPixelGrid(loaded, bmp, reason)) failAndExit(bmp + ": " + reason);
                    }));
    most = std::max(most, poolThreads([&] {
                        if (!loadPixelGrid(terrain, tiff, reason)) failAndExit(tiff + ": " + reason);
                    }));
    GridPyramid levels;
    most = std::max(most, poolThreads([&] { buildLevels(levels, terrain); }));
    const ReliefView view = startingReliefView(terrain, nullptr);
    CellCache cells;
    most = std::max(most, poolThreads([&] { cells.update(view); }));
    std::filesystem::remove_all(dir);
    std::printf("threads under a 2-core mask: %d\n", most);
    return 0;
}
