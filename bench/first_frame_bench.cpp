// The time from an 8192 x 8192 picture file to the first frame the viewer
// draws of it (the load, the arrays and the frame), and the peak memory
// that takes, for a bitmap and a deflate GeoTIFF elevation model. Each
// measurement runs in a child process of its own, the formats in turn.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <GL/freeglut.h>

#include "app/window/heap.h"
#include "app/window/window.h"
#include "bench_pictures.h"
#include "child_output.h"
#include "encoders/bmp_encode.h"
#include "read/load_pixel_grid.h"
#include "render/cell_arrays.h"
#include "render/relief_frame.h"

namespace {

constexpr int32_t kSide = 8192;
constexpr int kRounds = 3;

double peakMebibytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

void failAndExit(const std::string& what) {
    std::fprintf(stderr, "first_frame_bench: %s\n", what.c_str());
    std::exit(1);
}

// In the child: the window first, as the viewer has it by its first frame;
// then the file to its first frame. Prints the time, the rise in peak memory
// and what the grid and the arrays hold.
int measure(int argc, char** argv) {
    keepFreedHeap();
    glutInit(&argc, argv);
    openViewerWindow("reliefscope first frame bench");
    initGlState();
    glFinish();
    const double before = peakMebibytes();
    const auto start = std::chrono::steady_clock::now();
    const auto since = [&] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    PixelGrid grid;
    std::string reason;
    if (!loadPixelGrid(grid, argv[2], reason)) failAndExit(std::string(argv[2]) + ": " + reason);
    const double loaded = since();
    const double peakLoaded = peakMebibytes() - before;
    const ReliefView view = startingReliefView(grid, nullptr);
    CellCache cells;
    if (!cells.update(view)) failAndExit("the arrays were not built");
    const double built = since();
    const double peakBuilt = peakMebibytes() - before;
    Orientation orientation;
    orientation.rotate(60, {1, 0, 0});
    renderFrame(view, orientation, cells);
    glFinish();
    const double ms = since();
    const double held = double(grid.samples.size() * sizeof(Sample) + grid.fineHeights.size() * sizeof(float) +
                               cells.bytesHeld()) / (1 << 20);
    std::printf("%.3f %.3f %.3f %.3f %.3f %.3f %.3f\n", ms, peakMebibytes() - before, held, loaded, built - loaded,
                peakLoaded, peakBuilt);
    return 0;
}

struct Figures {
    double ms = 1e300, peak = 0, held = 0;
    double load = 0, arrays = 0;  // of the best run
    double peakLoaded = 0, peakBuilt = 0;
};

void runChild(const char* self, const std::string& path, Figures& figures) {
    const std::string text = childOutput(self, {"--measure", path});
    double ms = 0, peak = 0, held = 0, load = 0, arrays = 0, peakLoaded = 0, peakBuilt = 0;
    if (std::sscanf(text.c_str(), "%lf %lf %lf %lf %lf %lf %lf", &ms, &peak, &held, &load, &arrays, &peakLoaded,
                    &peakBuilt) != 7)
        failAndExit("measuring " + path + " failed");
    if (ms < figures.ms) {
        figures.ms = ms;
        figures.load = load;
        figures.arrays = arrays;
    }
    figures.peak = std::max(figures.peak, peak);
    figures.peakLoaded = std::max(figures.peakLoaded, peakLoaded);
    figures.peakBuilt = std::max(figures.peakBuilt, peakBuilt);
    figures.held = held;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--measure") == 0) return measure(argc, argv);

    char dirPattern[] = "/tmp/first-frame-bench-XXXXXX";
    if (!mkdtemp(dirPattern)) return 1;
    const std::string dir = dirPattern;
    const struct {
        const char* format;
        std::string path;
    } files[] = {{"bmp", dir + "/colour.bmp"}, {"tiff-deflate", dir + "/terrain-deflate.tif"}};
    if (!writeFileBytes(files[0].path, encodeBmp24(noisyColours(kSide)))) failAndExit("cannot write " + files[0].path);
    std::string reason;
    if (!writeRaster(files[1].path, "GTiff", rollingTerrain(kSide, RasterImage::Type::Int16),
                     {"TILED=YES", "COMPRESS=DEFLATE", "PREDICTOR=2"}, reason))
        failAndExit(files[1].path + ": " + reason);

    Figures figures[2];
    for (int round = 0; round < kRounds; ++round)
        for (int k = 0; k < 2; ++k) runChild(argv[0], files[k].path, figures[k]);
    for (int k = 0; k < 2; ++k)
        std::printf("first frame 8192 %s: %.0f ms, peak %.0f MiB\n", files[k].format, figures[k].ms, figures[k].peak);
    for (int k = 0; k < 2; ++k)
        std::printf("first frame 8192 %s holds %.0f MiB in its grid and arrays; load %.0f ms, arrays %.0f ms, frame %.0f "
                    "ms; peak %.0f MiB after the load, %.0f MiB after the arrays\n",
                    files[k].format, figures[k].held, figures[k].load, figures[k].arrays,
                    figures[k].ms - figures[k].load - figures[k].arrays, figures[k].peakLoaded, figures[k].peakBuilt);
    std::filesystem::remove_all(dir);
    return 0;
}
