#pragma once

#include <string>

#include "app/view_state.h"

// Printed when the program is started without a picture.
extern const char* const kUsageMessage;

// The view at start-up: the starting values, centred on the primary grid.
ViewState startingView(const PixelGrid& primaryGrid, const PixelGrid* heightGrid, const std::string& primaryPath);
