/*
 * Creates the double-buffered GLUT window with its depth buffer and sets GL state and viewport;
 * initGlState needs the context that openViewerWindow creates.
 */
#include "app/window.h"

#include <GL/freeglut.h>

int openViewerWindow(const char* title) {
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_ALPHA | GLUT_DEPTH);
    glutInitWindowSize(640, 640);
    glutInitWindowPosition(0, 0);
    return glutCreateWindow(title);
}

void initGlState() {
    glClearColor(0, 0, 0, 0);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_MODELVIEW);
    glClearDepth(1);
}

void onReshape(int width, int height) { glViewport(0, 0, width, height); }
