#pragma once

#include <string>

#include "render/relief_view.h"

// The view parameters shared by the frame, which reads the relief's part,
// and the controls, which change them. One instance lives for the whole run.
struct ViewState : ReliefView {
    // Running sum of spinX, one term per frame; the console shows it.
    double agx = 0;
    // The file that the reload key reads again.
    std::string primaryPath;
    // The window that Esc destroys.
    int windowId = 0;
    // Whether the run started shaded (--shade), as key 0 shades it again.
    bool shadedAtStart = false;
    // Whether the run started in the map view (--map, or an elevation
    // raster), as key 0 brings it back.
    bool mapViewAtStart = false;
    // The key map drawn over the frame (F1 or ?).
    bool keyMapShown = false;
};
