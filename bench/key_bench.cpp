// The window's frames after a key that changes the arrays, on an
// 8192 x 8192 picture: the longest frame from the key to the frames of the
// new view, over the view keys of the turning view, and over Tab from the
// map view to the turning view. Frames as the window draws them, the arrays
// built on workers; and, to read them by, the frame without a key.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include <GL/freeglut.h>

#include "app/controls/startup.h"
#include "app/viewer.h"
#include "app/window/heap.h"
#include "app/window/window.h"
#include "bench_pictures.h"
#include "viewer_frames.h"

namespace {

constexpr int32_t kSide = 8192;

// The picture in the view the run starts with, the arrays built on workers
// as the window builds them, and its first frame.
void startOn(Viewer& viewer, ViewMode mode) {
    viewer.cells.rebuildOn(Rebuild::OnWorkers);
    viewer.grids.first = noisyColours(kSide);
    viewer.view = startingView(viewer.grids.first, nullptr, "bench.bmp");
    startViewing(viewer, mode);
    showFrame(viewer);
}

// The longest time between two frames from the key, pressed between two of
// them, until the arrays built for it are drawn.
double longestGapAfter(Viewer& viewer, unsigned char key) {
    const uint64_t taken = viewer.cells.buildsTaken();
    Clock::time_point last = Clock::now();
    handleKey(viewer, key);
    double longest = 0;
    // Built in place (a small build) or taken in from the worker.
    do {
        showFrame(viewer);
        longest = std::max(longest, millisecondsSince(last));
        last = Clock::now();
    } while (viewer.cells.building() && viewer.cells.buildsTaken() == taken);
    if (viewer.cells.buildsTaken() > taken) {
        showFrame(viewer);
        longest = std::max(longest, millisecondsSince(last));
    }
    return longest;
}

}  // namespace

int main(int argc, char** argv) {
    keepFreedHeap();
    glutInit(&argc, argv);
    openViewerWindow("reliefscope key bench", false);
    initGlState();

    double keyStall = 0, tabGap = 0, stillFrame = 1e300;
    {
        Viewer viewer;
        startOn(viewer, ViewMode::Turning);
        for (int k = 0; k < 5; ++k) {
            const Clock::time_point start = Clock::now();
            showFrame(viewer);
            stillFrame = std::min(stillFrame, millisecondsSince(start));
        }
        for (unsigned char key : std::string("+qpvbh")) {
            const double gap = longestGapAfter(viewer, key);
            // v only brings the step up for b to bring down.
            if (key != 'v') keyStall = std::max(keyStall, gap);
        }
    }
    {
        Viewer viewer;
        startOn(viewer, ViewMode::Map);
        tabGap = longestGapAfter(viewer, '\t');
    }
    std::printf("frame of the %d turning view without a key: %.0f ms\n", kSide, stillFrame);
    std::printf("view key stall %d turning: max %.0f ms over + q p b h\n", kSide, keyStall);
    std::printf("tab to the turning view %d: window frame gap max %.0f ms\n", kSide, tabGap);
    return 0;
}
