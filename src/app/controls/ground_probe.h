#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat3x3.hpp>

#include "app/controls/view_state.h"
#include "render/point_pick.h"
#include "survey/ground_frame.h"
#include "survey/ground_profile.h"

// What the ground under the pointer is asked through: where the pointer is,
// the orientation the frame on screen began with, and where the heights lie
// on the ground, made once for each grid the heights come from.
struct GroundProbe {
    // The pointer, in window pixels from the top-left, while it is over
    // the window.
    bool pointerInside = false;
    int pointerX = 0;
    int pointerY = 0;
    // The orientation the last frame was drawn from, before its rows turned
    // it: what the frame on screen is inverted through.
    glm::dmat3 frameStart{1.0};
    // The read-out's line for the frame on screen; empty over the
    // background.
    std::string readout;
    // A click not yet answered, where it was: the next frame answers it.
    // The second click of a double-click centres the view there instead of
    // marking.
    enum class Click { None, Mark, Centre };
    Click clickPending = Click::None;
    int clickX = 0;
    int clickY = 0;
    // The click before, to tell a double-click by: when and where it was,
    // and the marks before it, which a double-click leaves as they were.
    bool lastClickSeen = false;
    std::chrono::steady_clock::time_point lastClickAt;
    int lastClickX = 0;
    int lastClickY = 0;
    GroundMarks marksBeforeLastClick;
    // The view was moved after the frame on screen was drawn: the next frame
    // must show it.
    bool viewMoved = false;

    // The frame of the view's heights, made anew when they are no longer
    // those it was made for (another grid, or a reload in place).
    const GroundFrame& groundOf(const ViewState& view);

    // The profile of the marks it was made for.
    GroundMarks profileMarks;
    GroundProfile profile;

private:
    std::unique_ptr<GroundFrame> ground_;
    const PixelGrid* groundGrid_ = nullptr;
    uint64_t groundGeneration_ = 0;
};

// The contour interval the view draws at: its own, or the round one for the
// heights' range (a picture's: its levels 0..255).
double contourIntervalOf(const ViewState& view);

// A point of the heights grid, column u and row v from the top, as the
// read-out names it, or none.
struct GridPointUnder {
    bool found = false;
    int32_t u = 0;
    int32_t v = 0;
    // Over a hole rather than over the relief.
    bool hole = false;
};

// The grid point under a pixel of the frame drawn from view, the
// orientation being frameStart when it began: the point drawn there taken
// to the nearest point of the whole grid (whatever the stride or the level
// drawn); where nothing is drawn, the point a hole in the relief leaves
// there, if any.
GridPointUnder gridPointUnder(const ViewState& view, const glm::dmat3& frameStart, const FramePixel& pixel);

// The read-out's line for the pixel: what pointReport says of the point
// under it; empty over the background.
std::string readoutUnder(GroundProbe& probe, const ViewState& view, const FramePixel& pixel);

// Two clicks make a double-click when the second comes within this long of
// the first and this many pixels of it each way.
constexpr std::chrono::milliseconds kDoubleClickTime{400};
constexpr int kDoubleClickPixels = 4;

// A click at x, y at a time: a double-click with the one before (whose mark
// is then taken back), or a click of its own that the next frame answers.
void noteClick(GroundProbe& probe, ViewState& view, int x, int y, std::chrono::steady_clock::time_point at);

// Makes the point drawn at the pixel the centre the view turns and zooms
// about; over the background nothing changes.
void centreOn(GroundProbe& probe, ViewState& view, const FramePixel& pixel);

// A click on the pixel: over the relief (or a hole) it marks A, or B after
// A (a third click marks a new A), and returns the lines to print, without
// their newlines: "reliefscope: point ...", and after B "reliefscope: A to
// B: ...". Over the background it marks nothing and returns none.
std::vector<std::string> clickOn(GroundProbe& probe, ViewState& view, const FramePixel& pixel);

// The profile from A to B of the view's measure, made once for each pair of
// points; null until both are marked. With the units its chart is drawn
// in: metres or px across, the heights' unit (or levels) up.
struct MeasuredProfile {
    const GroundProfile* profile = nullptr;
    std::string lengthUnit;
    std::string heightUnit;
};
MeasuredProfile measuredProfile(GroundProbe& probe, const ViewState& view);

// Draws the measure of view over the frame just drawn, once both its
// points are marked and while they lie in the heights grid (a reload may
// have made it smaller: they are then dropped).
void drawGroundMarks(const GroundProbe& probe, ViewState& view);
