#include "app/offline/output_run.h"

#include <cmath>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <new>
#include <optional>
#include <thread>
#include <vector>

#include <GL/gl.h>

#include "app/console/console_text.h"
#include "app/workers/frame_files.h"
#include "app/workers/frame_pixels.h"
#include "app/offline/offscreen_context.h"
#include "app/controls/output_pattern.h"
#include "app/window/window.h"
#include "files/failure.h"
#include "render/map_view.h"
#include "render/orientation.h"
#include "render/relief_frame.h"
#include "render/tiled_ground.h"
#include "video/video_format.h"
#include "video/video_writer.h"

namespace {

void report(const std::string& line) {
    std::fputs(line.c_str(), stderr);
}

// Waits until every tile the next frame of a tiled ground draws is read;
// false, with its line on standard error, when one cannot be.
bool tilesRead(Viewer& viewer, const Options& options) {
    TiledGround* ground = viewer.view.tiledGround;
    if (!ground || !drawsAsMap(viewer.view.mode)) return true;
    const glm::dmat3 seen = seenInMapView(viewer.orientation.matrix());
    viewer.tiled.stream().want(ground->tilesInView(viewer.view, seen, options.width, options.height));
    while (!viewer.tiled.stream().settled()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::vector<std::string> notes = viewer.tiled.stream().takeNotes();
    for (const std::string& note : notes) report(fileMessageLine(viewer.view.primaryPath, note));
    return notes.empty();
}

// Frame k of n of an orbit of the given degrees: the start turned
// (k - 1) / n of the way about the model's vertical axis, the way the
// window's spin turns it. A whole turn comes back to the start exactly, so
// that frame n + 1 of a 360-degree orbit would be frame 1.
Orientation orbitFrame(const Orientation& start, double degrees, int frame, int frames) {
    const double turned = std::fmod((frame - 1) * degrees / frames, 360.0);
    return Orientation(start.matrix() * rotationAbout(turned, {0, 0, 1}));
}

}  // namespace

int writeOutputFrames(Viewer& viewer, const Options& options, const ColourRamp* fileRamp) {
    OutputPattern pattern;
    std::string reason;
    parseOutputPattern(options.output, pattern, reason);
    VideoFormat video;
    const bool asVideo = videoFormatOf(options.output, video);
    const int last = options.frames;
    for (int frame = pattern.numbered ? 1 : last; frame <= last; ++frame)
        if (!canCreate(outputPath(pattern, frame), reason)) {
            report(fileMessageLine(outputPath(pattern, frame), reason));
            return EXIT_FAILURE;
        }

    OffscreenContext context;
    if (!context.open(options.width, options.height, reason)) {
        report("reliefscope: cannot draw without a window: " + escapedForConsole(reason) + "\n");
        return EXIT_FAILURE;
    }
    initGlState();
    glViewport(0, 0, options.width, options.height);
    const StartNotes notes = startCommandLineView(viewer, options, fileRamp);
    std::fputs((notes.terrain + notes.keys).c_str(), stdout);
    viewer.view.tiledGround = viewer.tiled.wait();
    if (std::optional<std::string> failure = viewer.tiled.takeFailure()) {
        report(fileMessageLine(viewer.view.primaryPath, "not read in tiles: " + *failure));
        return EXIT_FAILURE;
    }
    const Orientation start = viewer.orientation;
    if (options.orbitGiven) viewer.view.spinX = viewer.view.spinY = viewer.view.spinZ = 0;
    const auto draw = [&](int frame) {
        if (options.orbitGiven) viewer.orientation = orbitFrame(start, options.orbitDegrees, frame, last);
        // Correctness before speed: each frame waits for the tiles it needs
        // at their detail, and none may be missing.
        if (!tilesRead(viewer, options)) return false;
        renderFrame(viewer.view, viewer.orientation, viewer.cells, viewer.layerCache);
        return true;
    };
    const auto saved = [](const std::string& path) {
        std::fputs(savedLine(path).c_str(), stdout);
        std::fflush(stdout);
    };
    if (asVideo) {
        // Every frame goes into the one file, which appears once it is
        // whole.
        const FileFiller encode = [&](std::FILE* file, std::string& why) {
            VideoWriter writer;
            if (!writer.open(file, video, options.width, options.height, options.framesPerSecond, why)) return false;
            for (int frame = 1; frame <= last; ++frame) {
                if (!draw(frame)) return fail(why, "a tile of the frame cannot be read");
                if (!writer.add(readFramePixels(options.width, options.height, true), why)) return false;
            }
            return writer.finish(why);
        };
        if (!writeNewFile(options.output, encode, reason)) {
            report(fileMessageLine(options.output, reason));
            return EXIT_FAILURE;
        }
        saved(options.output);
        return EXIT_SUCCESS;
    }
    for (int frame = 1; frame <= last; ++frame) {
        if (!draw(frame)) return EXIT_FAILURE;
        if (!pattern.numbered && frame < last) continue;
        const std::string path = outputPath(pattern, frame);
        bool written = false;
        try {
            written = writeNewFile(path, pngFiller(readFramePixels(options.width, options.height, true)), reason);
        } catch (const std::bad_alloc&) {
            reason = kNoMemoryForFrame;
        }
        if (!written) {
            report(fileMessageLine(path, reason));
            return EXIT_FAILURE;
        }
        saved(path);
    }
    return EXIT_SUCCESS;
}
