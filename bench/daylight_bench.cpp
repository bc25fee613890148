// Light like the sun over an 8192 x 8192 rolling elevation model of 10 m
// pixels: the shadows of one light, the sky light from 16 directions, each
// on every core, and the shade written as a GeoTIFF by the viewer with its
// shadows against GDAL's own command-line hillshade without any, each run
// from the file on disk to the file written.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_pictures.h"
#include "daylight/cast_shadows.h"
#include "daylight/sky_view.h"
#include "encoders/raster_encode.h"
#include "grid/usable_cores.h"
#include "read/load_pixel_grid.h"
#include "render/daylight_field.h"
#include "render/relief_view.h"

namespace {

constexpr int32_t kSide = 8192;

void failAndExit(const std::string& what) {
    std::fprintf(stderr, "daylight_bench: %s\n", what.c_str());
    std::exit(1);
}

template <typename Work>
double millisecondsOf(const Work& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The median of three runs.
template <typename Work>
double medianOf(const Work& work) {
    double runs[3];
    for (double& run : runs) run = millisecondsOf(work);
    std::sort(runs, runs + 3);
    return runs[1];
}

// Runs a program to its end, what it prints thrown away.
void run(const std::vector<std::string>& args) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        std::vector<char*> argv;
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        failAndExit(args.front() + " failed");
}

}  // namespace

int main() {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("reliefscope-daylight-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string dem = (dir / "rolling.tif").string();
    RasterImage image = rollingTerrain(kSide, RasterImage::Type::Int16);
    image.crs = "EPSG:32631";
    image.geoTransform = std::array<double, 6>{500000, 10, 0, 5100000, 0, -10};
    std::string reason;
    if (!writeRaster(dem, "GTiff", image, {}, reason)) failAndExit(dem + ": " + reason);
    PixelGrid grid;
    if (!loadPixelGrid(grid, dem, reason)) failAndExit(dem + ": " + reason);

    const unsigned threads = usableCores();
    ReliefView view = startingReliefView(grid, nullptr);
    const GroundProportions ground = groundProportionsOf(view);
    std::vector<uint8_t> lit(grid.samples.size());
    const double shadows = medianOf([&] { castShadows(grid, ground, 315, 30, 0, lit.data(), threads); });
    std::printf("shadows %d: %.0f ms on %u threads\n", kSide, shadows, threads);
    std::vector<float> sky(grid.samples.size());
    const double skyLight =
        millisecondsOf([&] { skyView(grid, ground, skyRadiusOf(view, ground), 16, sky.data(), threads); });
    std::printf("sky light %d, 16 directions: %.0f ms on %u threads\n", kSide, skyLight, threads);
    lit = {};
    sky = {};
    grid = PixelGrid{};

    int k = 0;
    const auto out = [&] { return (dir / ("shade-" + std::to_string(k++) + ".tif")).string(); };
    const double ours = medianOf([&] { run({RELIEFSCOPE_BINARY, "--shade-out", out(), "--shadows", dem}); });
    const double theirs = medianOf([&] { run({"gdaldem", "hillshade", "-q", dem, out()}); });
    std::filesystem::remove_all(dir);
    std::printf("shade-out %d: %.0f ms, gdaldem hillshade %.0f ms: %.2fx\n", kSide, ours, theirs, ours / theirs);
}
