#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include <GL/freeglut.h>

#include "app/console/console_text.h"
#include "app/window/heap.h"
#include "app/controls/help.h"
#include "app/window/layer_labels.h"
#include "app/window/legend.h"
#include "app/window/profile_panel.h"
#include "app/controls/options.h"
#include "app/offline/mesh_run.h"
#include "app/offline/shade_run.h"
#include "app/controls/sun_clock.h"
#include "app/offline/output_run.h"
#include "app/offline/contours_run.h"
#include "app/offline/profile_run.h"
#include "app/window/renderer_threads.h"
#include "app/offline/solid_run.h"
#include "app/console/standard_streams.h"
#include "app/controls/startup.h"
#include "app/controls/terrain_controls.h"
#include "app/window/text_panel.h"
#include "app/viewer.h"
#include "app/window/window.h"
#include "terrain/colour_ramp.h"

namespace {

constexpr int kBadOptionStatus = 2;

// The one record of the run; GLUT's callbacks take no argument, so they
// reach it here and hand it on.
Viewer viewer;

void onDisplay() {
    drawView(viewer);
    const int width = glutGet(GLUT_WINDOW_WIDTH), height = glutGet(GLUT_WINDOW_HEIGHT);
    drawLayerLabels(viewer.layerCache.labels(), width, height);
    const std::string& readout = viewer.probe.readout;
    int bottom = readout.empty() ? 0 : drawTextStrip(readout, width, height);
    if (viewer.view.profileShown) {
        const MeasuredProfile measured = measuredProfile(viewer.probe, viewer.view);
        bottom += drawProfilePanel(measured.profile, measured.lengthUnit, measured.heightUnit, width, height, bottom);
    }
    drawPanels(viewer.view, width, height, bottom);
    saveFrameIfAsked(viewer);
    glutSwapBuffers();
    if (viewStandsStill(viewer) && viewer.framesRunning) {
        viewer.framesRunning = false;
        glutIdleFunc(nullptr);
    }
}

// Brings frames back after an event that may change what they show.
void wakeFrames() {
    if (viewer.framesRunning) return;
    viewer.framesRunning = true;
    glutIdleFunc(onDisplay);
}

// How often --watch looks at what inotify has queued. The timer runs while
// the window stands still too, when no frame would look.
constexpr unsigned kWatchTickMs = 100;

void onWatchTick(int) {
    if (followWatchedFile(viewer)) wakeFrames();
    glutTimerFunc(kWatchTickMs, onWatchTick, 0);
}

void onReshapeAndWake(int width, int height) {
    onReshape(width, height);
    wakeFrames();
}

// What a key asks of the window itself.
void actOnWindow(KeyRequest request) {
    if (request == KeyRequest::ToggleFullScreen) glutFullScreenToggle();
    if (request == KeyRequest::Quit) {
        glutDestroyWindow(viewer.view.windowId);
        // A solid under way stops at its next write and leaves no file.
        viewer.solid.stop();
        // A load still running would meet the libraries it uses being torn
        // down at exit, and waiting for it could take long. A frame being
        // saved is written first, so that no temporary file is left.
        if (viewer.loader.anyRunning()) {
            viewer.frameSaver.finish();
            _exit(EXIT_SUCCESS);
        }
        std::exit(EXIT_SUCCESS);
    }
}

void onKeyboard(unsigned char key, int, int) {
    wakeFrames();
    actOnWindow(handleKey(viewer, key));
}

void onSpecialKey(int key, int, int) {
    wakeFrames();
    actOnWindow(handleSpecialKey(viewer, static_cast<SpecialKey>(key)));
}

void onMouse(int button, int state, int x, int y) {
    wakeFrames();
    handleMouseButton(viewer, button, state, x, y);
}

void onMotion(int x, int y) {
    wakeFrames();
    handleMotion(viewer, x, y, glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT));
}

// The pointer moving over the window without a button, and leaving it: the
// read-out follows it.
void onPassiveMotion(int x, int y) {
    if (notePointer(viewer, x, y)) wakeFrames();
}

void onEntry(int state) {
    if (state == GLUT_LEFT && notePointerLeft(viewer)) wakeFrames();
}

void registerCallbacks() {
    // Draws from the view, the grids, the orientation and the cell cache;
    // turns the orientation and advances the angle. As the idle callback
    // too, so that frames follow one another without pause while the view
    // moves.
    glutDisplayFunc(onDisplay);
    glutIdleFunc(onDisplay);
    // Sets the viewport; every callback below brings frames back.
    glutReshapeFunc(onReshapeAndWake);
    // Changes the view; reloads into the grids; puts the orientation back
    // to the start-up tilt on 0; ends the program on Esc.
    glutKeyboardFunc(onKeyboard);
    glutSpecialFunc(onSpecialKey);
    // Prints; starts and ends drags; the wheel zooms the view.
    glutMouseFunc(onMouse);
    // Turns the orientation (left drag) or moves the view's centre (right
    // drag).
    glutMotionFunc(onMotion);
    glutPassiveMotionFunc(onPassiveMotion);
    glutEntryFunc(onEntry);
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything opens a file or the display.
    if (!readyStandardStreams()) return EXIT_FAILURE;
    Options options;
    std::string problem;
    if (!parseOptions(argc, argv, options, problem)) {
        std::fprintf(stderr, "%s\n%s", escapedForConsole(problem).c_str(), kUsageLine);
        return kBadOptionStatus;
    }
    switch (options.info) {
    case InfoRequest::Help: std::fputs(helpText().c_str(), stdout); return EXIT_SUCCESS;
    case InfoRequest::Version: std::fputs(kVersionLine, stdout); return EXIT_SUCCESS;
    case InfoRequest::None: break;
    }
    // Before GLUT is started, so that the usage shows even where no display
    // can be opened.
    const std::vector<std::string>& pictures = options.pictures;
    if (pictures.empty()) {
        std::fputs(kUsageMessage, stdout);
        return EXIT_FAILURE;
    }
    // Followed from before it is first read, so that no change is missed.
    std::string unwatched;
    if (options.watch && !viewer.watch.start(pictures[0], unwatched))
        viewer.errorConsole.write(fileMessageLine(pictures[0], unwatched));
    // The pictures are read before the window is made, so that a refused
    // file ends the run without a window flashing up. Two pictures give
    // colours and heights; any other count uses the first alone.
    // A colour file is read first, so that one that cannot be used ends the
    // run before anything else is done.
    ColourRamp fileRamp;
    const bool rampFromFile = !options.ramp.empty() && !isBuiltInRamp(options.ramp);
    std::string rampError;
    if (rampFromFile && !readColourFile(options.ramp, fileRamp, rampError)) {
        viewer.errorConsole.write(fileMessageLine(options.ramp, rampError));
        return kBadOptionStatus;
    }
    const bool twoFiles = pictures.size() == 2;
    GridStore& grids = viewer.grids;
    viewer.primaryTiles = pictureSource(options, 0).tiles;
    for (size_t k = 0; k < (twoFiles ? 2 : 1); ++k) {
        const StartLoad loaded = loadOrReport(viewer, k == 0 ? grids.first : grids.second, pictureSource(options, k));
        if (loaded != StartLoad::Read) return loaded == StartLoad::TileRefused ? kBadOptionStatus : EXIT_FAILURE;
    }
    if (twoFiles) pairWithHeights(viewer, grids.first, grids.second, pictures[0]);
    if (!loadLayers(viewer, options.layers, twoFiles)) return kBadOptionStatus;
    const PixelGrid& heights = twoFiles ? grids.second : grids.first;
    if (options.sunGiven) {
        std::string why;
        if (!startSunClock(heights, options.sunTime, viewer.sunAtStart, why)) {
            viewer.errorConsole.write(fileMessageLine(pictures[twoFiles ? 1 : 0], why));
            return kBadOptionStatus;
        }
        viewer.console.write(sunLine(viewer.sunAtStart));
    }
    if (!options.profilePath.empty()) return runProfileExport(heights, options.profileLine, options.profilePath);
    if (options.contours || !options.contoursPath.empty()) {
        std::string problem;
        if (!contourIntervalFor(heights, options.contourInterval, problem)) {
            viewer.errorConsole.write(escapedForConsole(problem) + "\n");
            return kBadOptionStatus;
        }
        if (!options.contoursPath.empty())
            return runContoursExport(heights, options.contourInterval, options.contoursPath);
    }
    // A solid to print, a mesh and the shade need no window: the command
    // line's view, its keys pressed.
    if (!options.stlPath.empty() || !options.meshPath.empty() || !options.shadeOutPath.empty()) {
        startCommandLineView(viewer, options, rampFromFile ? &fileRamp : nullptr);
        if (!options.shadeOutPath.empty()) return runShadeExport(viewer.view, options.shadeOutPath);
        return options.meshPath.empty() ? runSolidExport(viewer.view, options.solid, options.stlPath)
                                        : runMeshExport(viewer.view, options.solid, options.meshPath);
    }
    std::string reason;
    if (!stackFitsRenderer(reason) || !sizeRendererThreads(reason)) {
        viewer.errorConsole.write("reliefscope: " + reason + "\n");
        return EXIT_FAILURE;
    }
    if (!options.output.empty()) return writeOutputFrames(viewer, options, rampFromFile ? &fileRamp : nullptr);

    keepFreedHeap();
    // A key never holds the window: big arrays are built beside it.
    viewer.cells.rebuildOn(Rebuild::OnWorkers);
    std::vector<char*> glutArgv;
    for (std::string& arg : options.glutArguments) glutArgv.push_back(arg.data());
    glutArgv.push_back(nullptr);
    int glutArgc = static_cast<int>(options.glutArguments.size());
    glutInit(&glutArgc, glutArgv.data());
    const bool placedByGlut = std::find(options.glutArguments.begin(), options.glutArguments.end(), "-geometry") !=
                              options.glutArguments.end();
    const int windowId = openViewerWindow("reliefscope", placedByGlut);
    const std::string startNote = startCommandLineView(viewer, options, rampFromFile ? &fileRamp : nullptr).terrain;
    viewer.view.windowId = windowId;
    viewer.solidOptions = options.solid;
    registerCallbacks();
    if (options.watch) glutTimerFunc(kWatchTickMs, onWatchTick, 0);
    viewer.console.write(std::to_string(grids.first.paddedWidth) + " x " + std::to_string(grids.first.height) + "\n");
    if (!startNote.empty()) viewer.console.write(startNote);

    initGlState();
    glutMainLoop();
}
