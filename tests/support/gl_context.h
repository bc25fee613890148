#pragma once

// Opens a real freeglut window with the viewer's display mode on a private
// Xvfb server and makes its GL context current, for the whole test program.
// Call before any GL; later calls do nothing. The window is width x height.
void ensureGlWindow(int width = 640, int height = 640);
