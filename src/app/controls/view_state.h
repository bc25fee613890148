#pragma once

#include <memory>
#include <string>
#include <vector>

#include "daylight/sun_position.h"
#include "terrain/colour_ramp.h"

#include "render/relief_view.h"

// A measure on the ground: how many of its two points are marked (a third
// click starts a new one), each a point of the heights grid, column u and
// row v from the top.
struct GroundMarks {
    int count = 0;
    int32_t au = 0, av = 0;
    int32_t bu = 0, bv = 0;
};

// What a fresh start of the view holds beyond the starting values: what the
// command line asked for. It is kept whole at start (keepViewStart), and
// key 0, Home and Tab bring it back whole (restoreStartingView), so that a
// choice added here is restored wherever the view is.
struct ViewStart {
    // Shaded (--shade).
    bool shaded = false;
    // The map view (--map, or an elevation raster) or the turning view.
    ViewMode mode = ViewMode::Turning;
    // The ramp chosen (--ramp), -1 for the picture's own colours.
    int rampChoice = -1;
    // The light (--light), and the shadows and sky light (--shadows, --sky,
    // --sky-radius).
    Light light;
    Daylight daylight;
    // The sun (--sun) the light stood at.
    SunClock sun;
    // True scale (an elevation model with a ground size, unless
    // --stretched), and the exaggeration it opens at and t comes back to
    // (--true-scale: 1).
    bool trueScale = false;
    int exaggerationStep = 0;
    // The water (--water).
    WaterLevel water;
};

// The view parameters shared by the frame, which reads the relief's part,
// and the controls, which change them. One instance lives for the whole run.
// A fresh start (restoreStartingView) puts the relief's part and the angle
// back to their starting values and keeps the rest, which belongs to the run.
struct ViewState : ReliefView {
    // Running sum of spinX, one term per frame; the console shows it.
    double agx = 0;
    // At true scale, heightDivisor is the true scale's over the exaggeration
    // of exaggerationStep, which t comes back to from the stretched relief;
    // stretchedDivisor is the one to go back to.
    bool trueScale = false;
    int exaggerationStep = 0;
    double stretchedDivisor = kStartHeightDivisor;
    // Which of the ramps colours the relief: -1 for the picture's own colours.
    int rampChoice = -1;

    ViewStart start;
    // The file that the reload key reads again.
    std::string primaryPath;
    // The window that Esc destroys.
    int windowId = 0;
    // The key map drawn over the frame (F1 or ?).
    bool keyMapShown = false;
    // The ramps c cycles through (app/controls/terrain_controls.h), shared by
    // the copies of the view so that ramp keeps pointing into them.
    std::shared_ptr<const std::vector<ColourRamp>> ramps;
    // Why there is no true scale is said once a run.
    bool toldNoTrueScale = false;
    // The sun the light follows, moved by < and >; unset without --sun.
    SunClock sun;
    // The legend drawn over the frame (k).
    bool legendShown = false;
    // The read-out of the point under the pointer, on a strip at the
    // window's bottom (i, --probe).
    bool readoutShown = false;
    // The points clicked on the relief: A, then B, the segment between
    // them drawn and measured; x clears them.
    GroundMarks marks;
    // Contour lines over the relief (n, --contours), every contourInterval
    // of the heights' unit, or at the round interval for their range when
    // 0 (app/controls/ground_probe.h).
    bool contoursShown = false;
    double contourInterval = 0;
    // The profile from A to B along the window's bottom (g).
    bool profileShown = false;
    // The console line the last key leaves, for the caller to print.
    std::string message;
};
