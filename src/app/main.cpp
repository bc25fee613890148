#include <cstdio>
#include <cstdlib>
#include <string>

#include <GL/freeglut.h>

#include "app/startup.h"
#include "grid/load_pixel_grid.h"
#include "render/relief_frame.h"

namespace {

// The grids loaded at start-up and the view over them live until the
// process ends; the GLUT callbacks reach them here.
PixelGrid firstGrid;
PixelGrid secondGrid;
ViewState view;
Orientation orientation;
CellCache cells;

void drawFrame() {
    renderFrame(view, orientation, cells);
    std::printf("\ragx = %f", view.agx);
    std::fflush(stdout);
    glutSwapBuffers();
}

bool loadOrReport(PixelGrid& grid, const char* path) {
    std::string reason;
    if (loadPixelGrid(grid, path, reason)) return true;
    std::fprintf(stderr, "reliefscope: %s: %s\n", path, reason.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    if (argc == 1) {
        std::printf("%s", kUsageMessage);
        return EXIT_FAILURE;
    }
    // Two pictures give colours and heights; any other count uses the first alone.
    const bool twoFiles = argc == 3;
    if (!loadOrReport(firstGrid, argv[1]) || (twoFiles && !loadOrReport(secondGrid, argv[2]))) return EXIT_FAILURE;

    glutInitDisplayMode(GLUT_DOUBLE | GLUT_ALPHA | GLUT_DEPTH);
    glutInitWindowSize(640, 640);
    glutInitWindowPosition(0, 0);
    const int windowId = glutCreateWindow("reliefscope");
    glutDisplayFunc(drawFrame);
    glutIdleFunc(drawFrame);
    glutReshapeFunc(onReshape);

    view = startingView(firstGrid, twoFiles ? &secondGrid : nullptr, argv[1]);
    view.windowId = windowId;
    std::printf("%d x %d\n", firstGrid.paddedWidth, firstGrid.height);
    std::fflush(stdout);

    orientation.rotate(60, {1, 0, 0});
    initGlState();
    glutMainLoop();
}
