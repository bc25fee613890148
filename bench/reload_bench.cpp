// The window's frames while a reload runs in the background: a 1024 x 1024
// picture on screen, a 4096 x 4096 PNG read meanwhile. Prints the longest
// time between two frames during the reload against the frame time of the
// picture on screen, and the frame that takes the new picture in, which
// builds its arrays as any change of them does. The worst of three rounds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <GL/freeglut.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/window/heap.h"
#include "app/controls/startup.h"
#include "app/viewer.h"
#include "app/window/window.h"
#include "bench_pictures.h"
#include "viewer_frames.h"
#include "encoders/raster_encode.h"
#include "render/relief_frame.h"

namespace {

constexpr int32_t kShownSide = 1024;
constexpr int32_t kReloadedSide = 4096;
constexpr int kRounds = 3;

}  // namespace

int main(int argc, char** argv) {
    keepFreedHeap();
    glutInit(&argc, argv);
    openViewerWindow("reliefscope reload bench", false);
    initGlState();

    const std::string dir =
        std::filesystem::temp_directory_path() / ("reliefscope-reload-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/reloaded.png";
    std::string reason;
    if (!writeRaster(path, "PNG", rasterOfGrid(noisyColours(kReloadedSide)), {}, reason)) {
        std::fprintf(stderr, "reload_bench: %s\n", reason.c_str());
        return 1;
    }
    // Written long ago, as far as the reload can tell: no wait to settle.
    const timespec times[2] = {{0, UTIME_OMIT}, {time(nullptr) - 60, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);

    double worstGap = 0, takingFrame = 0, frameTime = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        Viewer viewer;
        viewer.grids.first = noisyColours(kShownSide);
        viewer.view = startingView(viewer.grids.first, nullptr, path);
        viewer.orientation = startingOrientation();
        // The arrays built, then frames of the picture as it stands.
        showFrame(viewer);
        for (int k = 0; k < 5; ++k) {
            const Clock::time_point start = Clock::now();
            showFrame(viewer);
            frameTime = std::min(frameTime, millisecondsSince(start));
        }
        if (!viewer.loader.start(path, reason)) {
            std::fprintf(stderr, "reload_bench: %s\n", reason.c_str());
            return 1;
        }
        // Frames while the reload runs, then the one that takes the new
        // picture in and builds its arrays, as any change of them does.
        Clock::time_point last = Clock::now();
        for (;;) {
            takeFinishedReload(viewer);
            const bool taken = viewer.view.primaryGrid != &viewer.grids.first;
            renderFrame(viewer.view, viewer.orientation, viewer.cells);
            glutSwapBuffers();
            glFinish();
            double& worst = taken ? takingFrame : worstGap;
            worst = std::max(worst, millisecondsSince(last));
            last = Clock::now();
            if (taken) break;
        }
    }
    std::filesystem::remove_all(dir);
    std::printf("reload %d x %d PNG: window frame gap max %.0f ms (%.2f frames of %.0f ms of the %d x %d picture "
                "shown); the frame taking it in, its arrays built, %.0f ms\n",
                kReloadedSide, kReloadedSide, worstGap, worstGap / frameTime, frameTime, kShownSide, kShownSide,
                takingFrame);
    return 0;
}
