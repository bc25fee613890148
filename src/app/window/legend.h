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
// found it, raisedBy pixels above the window's bottom edge. GLUT must have
// been initialised. Returns how far up the window it reaches.
int drawLegend(const ViewState& view, int width, int height, int raisedBy = 0);

// Draws what the view shows over the frame: the legend (k) raisedBy pixels
// up, and the key map (F1), which keeps clear of the legend, the lines it
// has no room for said to be left out.
void drawPanels(const ViewState& view, int width, int height, int raisedBy = 0);
