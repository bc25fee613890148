#pragma once

#include <vector>

#include "app/window/text_panel.h"
#include "app/controls/view_state.h"

// The legend k shows over the frame, at the window's bottom-left: a text
// panel with the colours, the heights and their unit, the exaggeration, the
// light and the water while there is water, and over it, with a ramp, the ramp as a bar from the lowest
// height (left) to the highest (right).
std::vector<PanelLine> legendLines(const ViewState& view);

// The bar's colours, from the lowest height to the highest, evenly spaced;
// none without a ramp.
std::vector<RampColour> legendBar(const ViewState& view, int segments);

// Draws the legend into a width x height window, leaving the GL state as it
// found it. GLUT must have been initialised.
// raisedBy pixels above the window's bottom edge.
void drawLegend(const ViewState& view, int width, int height, int raisedBy = 0);
