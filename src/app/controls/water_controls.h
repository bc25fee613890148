#pragma once

#include <string>

#include "app/controls/view_state.h"

// The water level (w, W, --water): off at the start; w raises it a
// twentieth of the heights' range, from the lowest height the first time,
// up to the highest; W lowers it as far, and turns it off once it would go
// below the lowest. Each change leaves its console line in view.message.
void raiseWater(ViewState& view);
void lowerWater(ViewState& view);

// The run starts with the water at level, in the heights' unit, which key
// 0 comes back to; its line is left in view.message.
void startWater(ViewState& view, double level);

// "at 1250 m", or "off".
std::string waterText(const ViewState& view);
