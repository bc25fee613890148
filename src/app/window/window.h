#pragma once

// The viewer's window: 640 x 640 at the top-left of the screen, or where
// GLUT's -geometry option put it when placedByGlut, double buffered with
// alpha and depth. GLUT must have been initialised. Returns the window's
// GLUT identifier; its GL context is current.
int openViewerWindow(const char* title, bool placedByGlut = false);

// The fixed GL state the frame relies on: black clear colour, depth test
// with a far clear depth, model-view matrix current.
void initGlState();

// Reshape callback: the viewport follows the window and the projection
// stays as it is, so the relief stretches with the window.
void onReshape(int width, int height);
