#include <cstdio>
#include <cstdlib>
#include <string>

#include <GL/freeglut.h>

#include "app/heap.h"
#include "app/help.h"
#include "app/standard_streams.h"
#include "app/startup.h"
#include "app/viewer.h"
#include "app/window.h"

namespace {

// The one record of the run; GLUT's callbacks take no argument, so they
// reach it here and hand it on.
Viewer viewer;

void onDisplay() {
    drawView(viewer);
    glutSwapBuffers();
}

void onKeyboard(unsigned char key, int, int) {
    if (handleKey(viewer, key) == KeyRequest::Quit) {
        glutDestroyWindow(viewer.view.windowId);
        std::exit(EXIT_SUCCESS);
    }
}

void onMouse(int button, int state, int x, int y) { handleMouseButton(viewer, button, state, x, y); }

void onMotion(int x, int y) {
    handleMotion(viewer, x, y, glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT));
}

void registerCallbacks() {
    // Draws from the view, the grids, the orientation and the cell cache;
    // turns the orientation and advances the angle. As the idle callback
    // too, so that frames follow one another without pause.
    glutDisplayFunc(onDisplay);
    glutIdleFunc(onDisplay);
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
    GridStore& grids = viewer.grids;
    if (!loadOrReport(viewer, grids.first, argv[1]) || (twoFiles && !loadOrReport(viewer, grids.second, argv[2])))
        return EXIT_FAILURE;
    if (twoFiles) pairWithHeights(viewer, grids.first, grids.second, argv[1]);

    keepFreedHeap();
    const int windowId = openViewerWindow("reliefscope");
    ViewState& view = viewer.view;
    view = startingView(grids.first, twoFiles ? &grids.second : nullptr, argv[1]);
    view.windowId = windowId;
    view.shaded = view.shadedAtStart = shaded;
    registerCallbacks();
    viewer.console.write(std::to_string(grids.first.paddedWidth) + " x " + std::to_string(grids.first.height) + "\n");

    viewer.orientation = startingOrientation();
    initGlState();
    glutMainLoop();
}
