#pragma once

#include <GL/gl.h>

#include "app/window/window.h"
#include "support/gl_context.h"

// The GL state a frame finds in the viewer, drawn into a size x size
// viewport: the viewer's fixed state, identity projection and model-view.
inline void prepareFrameContext(int size) {
    ensureGlWindow();
    initGlState();
    glViewport(0, 0, size, size);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
