#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include <GL/freeglut.h>

#include "app/angle_line.h"
#include "app/console_output.h"
#include "app/console_text.h"
#include "app/controls.h"
#include "app/grid_store.h"
#include "app/heap.h"
#include "app/help.h"
#include "app/mouse.h"
#include "app/options.h"
#include "app/standard_streams.h"
#include "app/startup.h"
#include "app/window.h"
#include "grid/load_pixel_grid.h"
#include "render/relief_frame.h"

namespace {

constexpr int kBadOptionStatus = 2;

// The grids and the view over them live until the process ends; the GLUT
// callbacks reach them here.
GridStore grids;
ViewState view;
Orientation orientation;
CellCache cells;
DragState drag;
ConsoleOutput console(STDOUT_FILENO);
ConsoleOutput errorConsole(STDERR_FILENO);

// A refusal, or how a picture too large for the grid is shown.
void reportOnFile(const std::string& path, const std::string& text) {
    errorConsole.write(fileMessageLine(path, text));
}

void reportReduction(const std::string& path, const GridReduction& reduction, const PixelGrid& grid) {
    const std::string note = reductionNote(reduction, grid);
    if (!note.empty()) reportOnFile(path, note);
}

bool loadOrReport(PixelGrid& grid, const char* path) {
    GridReduction reduction;
    std::string reason;
    if (!loadPixelGrid(grid, path, reduction, reason)) {
        reportOnFile(path, reason);
        return false;
    }
    reportReduction(path, reduction, grid);
    return true;
}

void drawFrame() {
    renderFrame(view, orientation, cells);
    console.write(advanceAngle(view));
    glutSwapBuffers();
}

void actOnKey(KeyRequest request) {
    switch (request) {
    case KeyRequest::Reload: {
        GridReduction reduction;
        std::string reason;
        if (reloadPrimaryGrid(view, grids, reduction, reason))
            reportReduction(view.primaryPath, reduction, *view.primaryGrid);
        else
            reportOnFile(view.primaryPath, reason);
        break;
    }
    case KeyRequest::Quit:
        glutDestroyWindow(view.windowId);
        std::exit(EXIT_SUCCESS);
    case KeyRequest::ResetOrientation: orientation = startingOrientation(); break;
    case KeyRequest::None: break;
    }
}

void onKeyboard(unsigned char key, int, int) { actOnKey(applyKey(view, key)); }

void onSpecialKey(int key, int, int) { actOnKey(applySpecialKey(view, static_cast<SpecialKey>(key))); }

void onMouse(int button, int state, int x, int y) {
    const std::string line = mouseLine(button, state, x, y);
    if (line.empty()) return;
    console.write(line);
    applyMouseButton(drag, view, button, state, x, y);
}

void onMotion(int x, int y) {
    applyDrag(drag, view, orientation, x, y, glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT));
}

void registerCallbacks() {
    // Draws from the view, the grids, the orientation and the cell cache;
    // turns the orientation and advances the angle. As the idle callback
    // too, so that frames follow one another without pause.
    glutDisplayFunc(drawFrame);
    glutIdleFunc(drawFrame);
    // Sets the viewport alone.
    glutReshapeFunc(onReshape);
    // Changes the view; reloads into the grids; puts the orientation back
    // to the start-up tilt on 0; ends the program on Esc.
    glutKeyboardFunc(onKeyboard);
    glutSpecialFunc(onSpecialKey);
    // Prints; starts and ends drags; the wheel zooms the view.
    glutMouseFunc(onMouse);
    // Turns the orientation (left drag) or moves the view's centre (right
    // drag).
    glutMotionFunc(onMotion);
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
    if (options.pictures.empty()) {
        std::fputs(kUsageMessage, stdout);
        return EXIT_FAILURE;
    }
    // The pictures are read before the window is made, so that a refused
    // file ends the run without a window flashing up. Two pictures give
    // colours and heights; any other count uses the first alone.
    const std::vector<std::string>& pictures = options.pictures;
    const bool twoFiles = pictures.size() == 2;
    if (!loadOrReport(grids.first, pictures[0].c_str()) || (twoFiles && !loadOrReport(grids.second, pictures[1].c_str())))
        return EXIT_FAILURE;

    keepFreedHeap();
    std::vector<char*> glutArgv;
    for (std::string& arg : options.glutArguments) glutArgv.push_back(arg.data());
    glutArgv.push_back(nullptr);
    int glutArgc = static_cast<int>(options.glutArguments.size());
    glutInit(&glutArgc, glutArgv.data());
    const bool placedByGlut = std::find(options.glutArguments.begin(), options.glutArguments.end(), "-geometry") !=
                              options.glutArguments.end();
    const int windowId = openViewerWindow("reliefscope", placedByGlut);
    view = startingView(grids.first, twoFiles ? &grids.second : nullptr, pictures[0]);
    view.windowId = windowId;
    view.shaded = view.shadedAtStart = options.shade;
    applyKeys(view, options.keys);
    registerCallbacks();
    console.write(std::to_string(grids.first.paddedWidth) + " x " + std::to_string(grids.first.height) + "\n");

    orientation = startingOrientation();
    initGlState();
    glutMainLoop();
}
