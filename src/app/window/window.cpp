/*
 * Creates the viewer's GLUT window, sets the GL state that stays fixed between frames and keeps
 * the viewport at the window's size. The window comes first, since the GL calls need its context.
 */
#include "app/window/window.h"

#include <GL/freeglut.h>

#include "app/controls/key_table.h"

// Stops the build if one of the six keys listed departs from GLUT's code.
static_assert(static_cast<int>(SpecialKey::F1) == GLUT_KEY_F1 && static_cast<int>(SpecialKey::F12) == GLUT_KEY_F12 &&
                  static_cast<int>(SpecialKey::Left) == GLUT_KEY_LEFT &&
                  static_cast<int>(SpecialKey::PageUp) == GLUT_KEY_PAGE_UP &&
                  static_cast<int>(SpecialKey::Home) == GLUT_KEY_HOME &&
                  static_cast<int>(SpecialKey::Insert) == GLUT_KEY_INSERT,
              "the special keys carry GLUT's codes");

int openViewerWindow(const char* title, bool placedByGlut) {
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_ALPHA | GLUT_DEPTH);
    // Setting these would override the -geometry option.
    if (!placedByGlut) {
        glutInitWindowSize(640, 640);
        glutInitWindowPosition(0, 0);
    }
    return glutCreateWindow(title);
}

void initGlState() {
    glClearColor(0, 0, 0, 0);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_MODELVIEW);
    glClearDepth(1);
}

void onReshape(int width, int height) { glViewport(0, 0, width, height); }
