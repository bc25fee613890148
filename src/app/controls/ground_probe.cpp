/*
 * Turns window pixels into grid points and builds on them: clicks set the marks A and B, and the
 * point, the measure and the profile between them are reported from the same heights. noteClick
 * only records a click as pending; clickOn and centreOn do the work once they are given a frame
 * pixel, which they pick against probe.frameStart. The marks live in the view, while the ground
 * frame and the profile are kept in the probe for reuse.
 */
#include "app/controls/ground_probe.h"

#include <algorithm>
#include <cmath>

#include "render/draped_segment.h"
#include "survey/contour_lines.h"
#include "survey/ground_measure.h"
#include "read/heights_note.h"
#include "survey/point_report.h"

const GroundFrame& GroundProbe::groundOf(const ViewState& view) {
    const PixelGrid& heights = heightSource(view);
    // The address alone is not enough: a reload can put new samples into the same grid object,
    // which only the generation count shows. A rebuild ends the life of references returned
    // earlier.
    if (!ground_ || groundGrid_ != &heights || groundGeneration_ != view.primaryGeneration) {
        ground_ = std::make_unique<GroundFrame>(heights);
        groundGrid_ = &heights;
        groundGeneration_ = view.primaryGeneration;
    }
    return *ground_;
}

double contourIntervalOf(const ViewState& view) {
    // An interval of 0 or less means that none was chosen, and one is derived from the range of
    // the heights.
    if (view.contourInterval > 0) return view.contourInterval;
    const PixelGrid& heights = heightSource(view);
    return heights.isElevation() ? defaultContourInterval(heights.elevation.low, heights.elevation.high)
                                 : defaultContourInterval(0, 255);
}

GridPointUnder gridPointUnder(const ViewState& view, const glm::dmat3& frameStart, const FramePixel& pixel) {
    const PickedPoint picked = pickedPoint(view, frameStart, pixel);
    GridPointUnder point;
    if (picked.kind == PickedKind::Nothing) return point;
    const PixelGrid& heights = heightSource(view);
    // An empty grid must leave here, since the clamp below would get an upper bound of -1, under
    // its lower bound of 0.
    if (heights.width <= 0 || heights.height <= 0) return point;
    const auto nearest = [](double at, int32_t points) {
        // A pick can round to just outside the grid: in 100 columns, 99.6 rounds to 100 and is
        // brought back to 99.
        return static_cast<int32_t>(std::clamp(std::lround(at), 0L, static_cast<long>(points - 1)));
    };
    point.u = nearest(picked.column, heights.width);
    // Marks keep v counted from the top; drawGroundMarks passes it through rowFromTop again to get
    // the drawing's row back.
    point.v = rowFromTop(heights, nearest(picked.row, heights.height));
    point.hole = picked.kind == PickedKind::Footprint;
    point.found = true;
    return point;
}

void noteClick(GroundProbe& probe, ViewState& view, int x, int y, std::chrono::steady_clock::time_point at) {
    const bool twice = probe.lastClickSeen && at - probe.lastClickAt <= kDoubleClickTime &&
                       std::abs(x - probe.lastClickX) <= kDoubleClickPixels &&
                       std::abs(y - probe.lastClickY) <= kDoubleClickPixels;
    probe.clickX = x;
    probe.clickY = y;
    if (twice) {
        probe.clickPending = GroundProbe::Click::Centre;
        // The first click of the pair may already have set a mark, so the marks go back to what
        // they were before it.
        view.marks = probe.marksBeforeLastClick;
        // Forgetting the first click makes a third quick one start a new pair instead of centring
        // again.
        probe.lastClickSeen = false;
        return;
    }
    probe.clickPending = GroundProbe::Click::Mark;
    probe.lastClickSeen = true;
    probe.lastClickAt = at;
    probe.lastClickX = x;
    probe.lastClickY = y;
    probe.marksBeforeLastClick = view.marks;
}

void centreOn(GroundProbe& probe, ViewState& view, const FramePixel& pixel) {
    const PickedPoint picked = pickedPoint(view, probe.frameStart, pixel);
    if (picked.kind == PickedKind::Nothing) return;
    // The centre takes the unrounded pick, so it can lie between grid points, unlike a mark.
    view.centerX = picked.column;
    view.centerY = picked.row;
    probe.viewMoved = true;
}

std::vector<std::string> clickOn(GroundProbe& probe, ViewState& view, const FramePixel& pixel) {
    const GridPointUnder point = gridPointUnder(view, probe.frameStart, pixel);
    if (!point.found) return {};
    const PixelGrid& heights = heightSource(view);
    const GroundFrame& ground = probe.groundOf(view);
    GroundMarks& marks = view.marks;
    std::vector<std::string> lines{"reliefscope: point " + pointReport(heights, ground, point.u, point.v)};
    // The count goes 0, 1, 2 and then back to 1: a click after a finished pair drops both marks
    // and becomes the new A.
    if (marks.count == 1) {
        marks.bu = point.u;
        marks.bv = point.v;
        marks.count = 2;
        const GroundMeasure measure = measureBetween(heights, ground, marks.au, marks.av, marks.bu, marks.bv);
        lines.push_back("reliefscope: " + measureReport(measure, heights));
    } else {
        marks = {1, point.u, point.v, 0, 0};
    }
    return lines;
}

MeasuredProfile measuredProfile(GroundProbe& probe, const ViewState& view) {
    const GroundMarks& marks = view.marks;
    if (marks.count < 2) return {};
    const PixelGrid& heights = heightSource(view);
    const GroundFrame& ground = probe.groundOf(view);
    const GroundMarks& had = probe.profileMarks;
    if (had.count != 2 || had.au != marks.au || had.av != marks.av || had.bu != marks.bu || had.bv != marks.bv ||
        probe.profile.points.empty()) {
        probe.profile = profileBetween(heights, ground, marks.au, marks.av, marks.bu, marks.bv);
        probe.profileMarks = marks;
    }
    const std::string height = !heights.isElevation() ? "levels" : heightUnitOf(heights.elevation);
    // The result points at the profile inside the probe, so it must not outlive the probe, and a
    // later rebuild changes what it shows.
    return {&probe.profile, ground.onMap() ? "m" : "px", height};
}

void drawGroundMarks(const GroundProbe& probe, ViewState& view) {
    GroundMarks& marks = view.marks;
    // A alone is told on the console; the frame shows the measure once B is
    // there.
    if (marks.count < 2) return;
    const PixelGrid& heights = heightSource(view);
    const auto inside = [&](int32_t u, int32_t v) { return u < heights.width && v < heights.height; };
    // Marks can outlast the grid they were set on: with A at u = 500 and a grid now 400 wide, both
    // marks are cleared rather than one kept.
    if (!inside(marks.au, marks.av) || !inside(marks.bu, marks.bv)) {
        marks = GroundMarks{};
        return;
    }
    const GridSpot a{double(marks.au), double(rowFromTop(heights, marks.av))};
    const GridSpot b{double(marks.bu), double(rowFromTop(heights, marks.bv))};
    drawDrapedSegment(view, probe.frameStart, a, b);
}

std::string readoutUnder(GroundProbe& probe, const ViewState& view, const FramePixel& pixel) {
    const GridPointUnder point = gridPointUnder(view, probe.frameStart, pixel);
    // Returning before groundOf is called means that a pixel off the picture builds no ground
    // frame.
    if (!point.found) return "";
    return pointReport(heightSource(view), probe.groundOf(view), point.u, point.v);
}
