#pragma once

#include <memory>
#include <string>
#include <vector>

#include "terrain/colour_ramp.h"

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

    // The ramps c cycles through (app/terrain_controls.h), shared by the
    // copies of the view so that ramp keeps pointing into them, and which
    // one colours the relief: -1 for the picture's own colours.
    std::shared_ptr<const std::vector<ColourRamp>> ramps;
    int rampChoice = -1;
    int rampChoiceAtStart = -1;
    Light lightAtStart;
    // At true scale, heightDivisor is the true scale's over the exaggeration
    // of exaggerationStep; stretchedDivisor is the one to go back to.
    bool trueScale = false;
    bool trueScaleAtStart = false;
    int exaggerationStep = 0;
    double stretchedDivisor = 16;
    // Why there is no true scale is said once a run.
    bool toldNoTrueScale = false;
    // The legend drawn over the frame (k).
    bool legendShown = false;
    // The console line the last key leaves, for the caller to print.
    std::string message;
};
