#pragma once

#include <chrono>

#include <GL/freeglut.h>

#include "app/viewer.h"
#include "render/relief_frame.h"

// The frames of the viewer's window as the benchmarks that time them draw
// them.

using Clock = std::chrono::steady_clock;

inline double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One frame as the viewer draws it, shown.
inline void showFrame(Viewer& viewer) {
    renderFrame(viewer.view, viewer.orientation, viewer.cells);
    glutSwapBuffers();
    glFinish();
}
