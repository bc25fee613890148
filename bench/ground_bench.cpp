// The ground asked of an 8192 x 8192 elevation model: the read-out of the
// point under the pointer, a pointer move at a time, in the map view's
// fitted frame; its contour lines at 20 levels against GDAL's own
// command-line tool on the same file and interval; and the profile along
// its diagonal written as CSV.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <GL/freeglut.h>

#include "app/controls/ground_probe.h"
#include "app/controls/startup.h"
#include "app/viewer.h"
#include "app/window/window.h"
#include "app/workers/frame_pixels.h"
#include "bench_pictures.h"
#include "encoders/raster_encode.h"
#include "read/load_pixel_grid.h"
#include "survey/contour_lines.h"
#include "survey/ground_profile.h"
#include "viewer_frames.h"

namespace {

constexpr int32_t kSide = 8192;
constexpr int kMoves = 200;

void failAndExit(const std::string& what) {
    std::fprintf(stderr, "ground_bench: %s\n", what.c_str());
    std::exit(1);
}

// The mean time of a read-out as a pointer move asks it: one pixel of depth
// read and taken back to the grid, the point told.
double readOutMilliseconds(Viewer& viewer) {
    viewer.view.readoutShown = true;
    do showFrame(viewer);
    while (viewer.cells.building());
    viewer.probe.frameStart = viewer.orientation.matrix();
    renderFrame(viewer.view, viewer.orientation, viewer.cells);
    glFinish();
    size_t told = 0;
    const Clock::time_point start = Clock::now();
    for (int k = 0; k < kMoves; ++k) {
        const int x = 120 + (k * 37) % 400, y = 120 + (k * 53) % 400;
        const FramePixel pixel{x, y, 640, 640, readFrameDepth(x, y, 640)};
        told += readoutUnder(viewer.probe, viewer.view, pixel).size();
    }
    const double milliseconds = millisecondsSince(start) / kMoves;
    if (told == 0) failAndExit("the read-out told nothing");
    return milliseconds;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("reliefscope-ground-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string dem = (dir / "rolling.tif").string();
    std::string reason;
    RasterImage terrain = rollingTerrain(kSide, RasterImage::Type::Float32);
    terrain.crs = "EPSG:32632";
    terrain.geoTransform = std::array<double, 6>{400000, 10, 0, 5100000, 0, -10};
    if (!writeRaster(dem, "GTiff", terrain, {}, reason)) failAndExit(dem + ": " + reason);

    glutInit(&argc, argv);
    openViewerWindow("reliefscope ground bench", false);
    initGlState();
    Viewer viewer;
    if (!loadPixelGrid(viewer.grids.first, dem, reason)) failAndExit(dem + ": " + reason);
    viewer.view = startingView(viewer.grids.first, nullptr, dem);
    startViewing(viewer, ViewMode::Map);
    const double readOut = readOutMilliseconds(viewer);
    std::printf("read-out at %d: %.3f ms a pointer move\n", kSide, readOut);

    const PixelGrid& heights = viewer.grids.first;
    const double low = heights.elevation.low, high = heights.elevation.high;
    const double interval = (high - low) / 20.5;
    Clock::time_point start = Clock::now();
    ContourSet set;
    if (!makeContours(heights, interval, set, reason)) failAndExit(reason);
    const double ours = millisecondsSince(start);
    char command[512];
    const std::string out = (dir / "gdal.gpkg").string();
    std::snprintf(command, sizeof command, "gdal_contour -q -i %.17g -f Memory '%s' memory", interval, dem.c_str());
    start = Clock::now();
    if (std::system(command) != 0) failAndExit("gdal_contour failed: " + std::string(command));
    const double theirs = millisecondsSince(start);
    std::printf("contours %d, %d lines: %.0f ms, gdal_contour %.0f ms: %.2fx\n", kSide,
                static_cast<int>(contourLevelsIn(low, high, interval)), ours, theirs, ours / theirs);

    start = Clock::now();
    const GroundFrame frame(heights);
    GroundProfile profile;
    ProfileLine diagonal;
    diagonal.inPixels = true;
    diagonal.to = {kSide - 1.0, kSide - 1.0};
    if (!profileAlong(heights, frame, diagonal, profile, reason)) failAndExit(reason);
    const std::string csv = (dir / "diagonal.csv").string();
    std::FILE* file = std::fopen(csv.c_str(), "w");
    if (!file || !writeProfileCsv(profile, file)) failAndExit("cannot write " + csv);
    std::fclose(file);
    std::printf("profile %d diagonal: %.0f ms\n", kSide, millisecondsSince(start));
    std::filesystem::remove_all(dir);
}
