#pragma once

#include <string>

#include "app/controls/view_state.h"
#include "render/orientation.h"

// Printed when the program is started without a picture.
extern const char* const kUsageMessage;

// The view at start-up: the starting values, centred on the primary grid.
ViewState startingView(const PixelGrid& primaryGrid, const PixelGrid* heightGrid, const std::string& primaryPath);

// The model's attitude at the start of a mode: tilted 60 degrees about x,
// or in the plan view seen straight down, north up.
Orientation startingOrientation(ViewMode mode = ViewMode::Turning);
