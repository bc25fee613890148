// Frames without a display against frames in a window: the same 2048 x 2048
// picture drawn at 640 x 640 offscreen (EGL, as --output draws) and in the
// viewer's window, each in a child process of its own, taken in turn; then
// the time to write a 4096 x 4096 frame as a PNG file, as --output writes
// it (encoded, flushed to the disk, named).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <GL/freeglut.h>

#include "app/workers/frame_files.h"
#include "app/workers/frame_pixels.h"
#include "app/offline/offscreen_context.h"
#include "app/controls/startup.h"
#include "app/window/window.h"
#include "bench_pictures.h"
#include "child_output.h"
#include "files/output_file.h"
#include "render/relief_frame.h"

namespace {

constexpr int32_t kPicture = 2048;
constexpr int kFrameSide = 640;
constexpr int kPngSide = 4096;
constexpr int kFrames = 10;
constexpr int kRounds = 3;

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

[[noreturn]] void failAndExit(const std::string& what) {
    std::fprintf(stderr, "output_bench: %s\n", what.c_str());
    std::exit(1);
}

// The fastest of kFrames frames of the picture, drawn as the viewer draws
// them into the framebuffer current at side x side; present shows each.
double fastestFrame(int side, void (*present)()) {
    const PixelGrid grid = noisyColours(kPicture);
    ReliefView view = startingReliefView(grid, nullptr);
    Orientation orientation = startingOrientation();
    CellCache cells;
    initGlState();
    glViewport(0, 0, side, side);
    renderFrame(view, orientation, cells);
    glFinish();
    double fastest = 1e300;
    for (int frame = 0; frame < kFrames; ++frame) {
        const auto start = Clock::now();
        renderFrame(view, orientation, cells);
        present();
        glFinish();
        fastest = std::min(fastest, msSince(start));
    }
    return fastest;
}

void swapWindow() { glutSwapBuffers(); }
void leaveInFramebuffer() {}

int measureWindow(int argc, char** argv) {
    glutInit(&argc, argv);
    openViewerWindow("reliefscope output bench");
    std::printf("%.3f\n", fastestFrame(kFrameSide, swapWindow));
    return 0;
}

int measureOffscreen() {
    OffscreenContext context;
    std::string reason;
    if (!context.open(kFrameSide, kFrameSide, reason)) failAndExit(reason);
    std::printf("%.3f\n", fastestFrame(kFrameSide, leaveInFramebuffer));
    return 0;
}

// A 4096 x 4096 frame of the picture written as a PNG into folder.
int measurePng(const char* folder) {
    OffscreenContext context;
    std::string reason;
    if (!context.open(kPngSide, kPngSide, reason)) failAndExit(reason);
    fastestFrame(kPngSide, leaveInFramebuffer);
    const RgbPicture picture = readFramePixels(kPngSide, kPngSide, true);
    const std::string path = std::string(folder) + "/frame.png";
    const auto start = Clock::now();
    if (!writeNewFile(path, pngFiller(picture), reason)) failAndExit(path + ": " + reason);
    const double ms = msSince(start);
    std::filesystem::remove(path);
    std::printf("%.3f\n", ms);
    return 0;
}

// Runs this program again as mode and returns the time it prints; the
// offscreen modes run without a display.
double runChild(const char* self, const char* mode, const std::string& folder) {
    const std::string text = childOutput(self, {mode, folder}, std::strcmp(mode, "--window") != 0);
    double ms = 0;
    if (std::sscanf(text.c_str(), "%lf", &ms) != 1)
        failAndExit(std::string("measuring ") + mode + " failed");
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--window") == 0) return measureWindow(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--offscreen") == 0) return measureOffscreen();
    if (argc == 3 && std::strcmp(argv[1], "--png") == 0) return measurePng(argv[2]);

    char folderPattern[] = "/tmp/output-bench-XXXXXX";
    if (!mkdtemp(folderPattern)) failAndExit("no folder");
    const std::string folder = folderPattern;
    double offscreen = 1e300, window = 1e300, png = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        offscreen = std::min(offscreen, runChild(argv[0], "--offscreen", folder));
        window = std::min(window, runChild(argv[0], "--window", folder));
        png = std::min(png, runChild(argv[0], "--png", folder));
    }
    std::printf("offscreen frame %d x %d picture at %d: %.0f ms (window: %.0f ms)\n", kPicture, kPicture, kFrameSide,
                offscreen, window);
    std::printf("offscreen / window: %.2fx\n", offscreen / window);
    std::printf("png write %d x %d: %.0f ms\n", kPngSide, kPngSide, png);
    std::filesystem::remove_all(folder);
    return 0;
}
