#pragma once

#include <string>

#include "app/view_state.h"

// Printed when the program is started without a picture.
extern const char* const kUsageMessage;

// The view at start-up: the starting values, centred on the primary grid.
ViewState startingView(const PixelGrid& primaryGrid, const PixelGrid* heightGrid, const std::string& primaryPath);

// The fixed GL state the frame relies on: black clear colour, depth test
// with a far clear depth, model-view matrix current.
void initGlState();

// Reshape callback: the viewport follows the window and the projection
// stays as it is, so the relief stretches with the window.
void onReshape(int width, int height);
