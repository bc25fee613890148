#pragma once

#include "app/view_state.h"

// Clears the buffers and draws one frame of the relief into the current GL
// context: the primary grid walked in cells of view.step samples, the
// model-view matrix turned by the three spins after every row walked. Adds
// spinX to agx. Presenting the frame is left to the caller.
//
// While heightDivisor is 0 every z would divide by zero, so no cell is drawn;
// rows are still walked and turned.
void renderFrame(ViewState& view);
