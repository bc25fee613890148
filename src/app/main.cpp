#include <cstdio>
#include <cstdlib>
#include <string>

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
#include "app/standard_streams.h"
#include "app/startup.h"
#include "app/window.h"
#include "grid/heights_note.h"
#include "grid/load_pixel_grid.h"
#include "render/relief_frame.h"

namespace {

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

// What a load says of the grid: how it was reduced, what its heights are.
void reportLoad(const std::string& path, const GridReduction& reduction, const PixelGrid& grid) {
    for (const std::string& note : {reductionNote(reduction, grid), heightsNote(grid)})
        if (!note.empty()) reportOnFile(path, note);
}

bool loadOrReport(PixelGrid& grid, const char* path) {
    GridReduction reduction;
    std::string reason;
    if (!loadPixelGrid(grid, path, reduction, reason)) {
        reportOnFile(path, reason);
        return false;
    }
    reportLoad(path, reduction, grid);
    return true;
}

void drawFrame() {
    renderFrame(view, orientation, cells);
    console.write(advanceAngle(view));
    glutSwapBuffers();
}

void onKeyboard(unsigned char key, int, int) {
    switch (applyKey(view, key)) {
    case KeyRequest::Reload: {
        GridReduction reduction;
        std::string reason;
        if (reloadPrimaryGrid(view, grids, reduction, reason))
            reportLoad(view.primaryPath, reduction, *view.primaryGrid);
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
    switch (infoRequestOf(argc, argv)) {
    case InfoRequest::Help: std::fputs(kHelpText, stdout); return EXIT_SUCCESS;
    case InfoRequest::Version: std::fputs(kVersionLine, stdout); return EXIT_SUCCESS;
    case InfoRequest::None: break;
    }
    // Taken out before GLUT looks at the arguments, so that --shade alone
    // still counts as no picture.
    const bool shaded = takeShadeOption(argc, argv);
    // GLUT takes the options it knows (-display, -geometry, ...) out of the
    // arguments; without any argument there is nothing for it, and the usage
    // must show even where no display can be opened.
    if (argc > 1) glutInit(&argc, argv);
    if (argc == 1) {
        std::fputs(kUsageMessage, stdout);
        return EXIT_FAILURE;
    }
    // The pictures are read before the window is made, so that a refused
    // file ends the run without a window flashing up. Two pictures give
    // colours and heights; any other count uses the first alone.
    const bool twoFiles = argc == 3;
    if (!loadOrReport(grids.first, argv[1]) || (twoFiles && !loadOrReport(grids.second, argv[2])))
        return EXIT_FAILURE;

    keepFreedHeap();
    const int windowId = openViewerWindow("reliefscope");
    view = startingView(grids.first, twoFiles ? &grids.second : nullptr, argv[1]);
    view.windowId = windowId;
    view.shaded = view.shadedAtStart = shaded;
    registerCallbacks();
    console.write(std::to_string(grids.first.paddedWidth) + " x " + std::to_string(grids.first.height) + "\n");

    orientation = startingOrientation();
    initGlState();
    glutMainLoop();
}
