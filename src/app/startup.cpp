/*
 * Gives the view its starting values and sets the GL state and viewport for drawing.
 */
#include "app/startup.h"

#include <GL/gl.h>

const char* const kUsageMessage = "faut balancer un fichier .bmp sur le programme\nque vous venez d'executer :)\n";

ViewState startingView(const PixelGrid& primaryGrid, const PixelGrid* heightGrid, const std::string& primaryPath) {
    ViewState view;
    // The view keeps the addresses of both grids, so they have to outlive it; heightGrid is null
    // when there is no second picture.
    view.primaryGrid = &primaryGrid;
    view.heightGrid = heightGrid;
    view.primaryPath = primaryPath;
    view.centerX = primaryGrid.paddedWidth * 0.5;
    view.centerY = primaryGrid.height * 0.5;
    return view;
}

void initGlState() {
    glClearColor(0, 0, 0, 0);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_MODELVIEW);
    glClearDepth(1);
}

void onReshape(int width, int height) { glViewport(0, 0, width, height); }
