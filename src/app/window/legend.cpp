/*
 * Builds the legend's text and colour bar from the view and draws them at the bottom left, with
 * the key map above. legendLines and legendBar only compute, without GL; drawLegend stacks the bar
 * on the text panel and returns the height it reached, which drawPanels passes on to keep the key
 * map clear of it.
 */
#include "app/window/legend.h"

#include <algorithm>

#include <GL/gl.h>

#include "app/controls/ground_probe.h"
#include "app/controls/help.h"
#include "app/controls/terrain_controls.h"
#include "app/controls/water_controls.h"
#include "app/controls/true_scale.h"
#include "read/heights_note.h"

namespace {

constexpr int kBarSegments = 64;
constexpr int kBarHeight = 12;
constexpr int kBarGap = 4;

std::string withoutNewline(std::string line) {
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
}

std::string reliefText(const ViewState& view) {
    double divisor = 0;
    std::string why;
    if (!viewTrueScaleDivisor(view, divisor, why)) return "stretched; no true scale: " + why;
    // Tested before the division below, which needs a divisor other than zero.
    if (view.heightDivisor == 0) return "flat";
    // A smaller divisor makes taller relief: with 30 for true scale and 10 in the view, the text
    // reads x3.
    const std::string exaggeration = "x" + shortNumber(divisor / view.heightDivisor) + " of true scale";
    return view.trueScale ? exaggeration : "stretched, " + exaggeration;
}

// The bar over a panel of the given size, its edges a margin in from the
// panel's.
void drawBar(const std::vector<RampColour>& colours, PanelSize panel, int width, int height, int raisedBy) {
    constexpr int kMargin = 8;
    // Keeps the bar at least one pixel wide on a panel narrower than its two margins.
    const int left = kMargin, right = std::max(left + 1, panel.width - kMargin);
    const int bottom = raisedBy + panel.height + kBarGap, top = bottom + kBarHeight;
    const WindowPixels pixels(width, height);
    glColor3f(0, 0, 0);
    // The black rectangle is one pixel larger on each side and is drawn first, so its rim stays
    // visible as a frame.
    glRecti(left - 1, bottom - 1, right + 1, top + 1);
    const auto segments = static_cast<int>(colours.size());
    glBegin(GL_QUADS);
    for (int k = 0; k < segments; ++k) {
        // Edges are computed from the full width, so neighbours share one and rounding leaves no
        // gap: 100 pixels in 64 segments puts the first edge 1.5625 from the left.
        const double x0 = left + double(right - left) * k / segments;
        const double x1 = left + double(right - left) * (k + 1) / segments;
        glColor3ub(colours[k].r, colours[k].g, colours[k].b);
        glVertex2d(x0, bottom);
        glVertex2d(x1, bottom);
        glVertex2d(x1, top);
        glVertex2d(x0, top);
    }
    glEnd();
}

}  // namespace

std::vector<PanelLine> legendLines(const ViewState& view) {
    const PixelGrid& heights = heightSource(view);
    const ElevationRange& range = heights.elevation;
    const std::string unit = heights.isElevation() ? " " + heightUnitOf(range) : "";
    // Cuts the label off by its length, so lightLine has to begin with exactly this word; the
    // colours line below relies on rampLine in the same way.
    std::string light = withoutNewline(lightLine(view.light)).substr(std::string("light ").size());
    if (!view.shaded) light += " (h shades)";
    std::vector<PanelLine> lines = {
        {"colours", withoutNewline(rampLine(view)).substr(std::string("colours: ").size())},
        {"heights", shortNumber(range.low) + " to " + shortNumber(range.high) + unit},
        {"relief", reliefText(view)},
        {"light", light},
    };
    if (view.contoursShown) {
        const double interval = contourIntervalOf(view);
        lines.push_back({"contours", "every " + shortNumber(interval) + unit + ", thicker every " +
                                         shortNumber(5 * interval) + unit});
    }
    if (view.water.shown) lines.push_back({"water", waterText(view)});
    return lines;
}

std::vector<RampColour> legendBar(const ViewState& view, int segments) {
    // Without a ramp there are no colours, and drawLegend then leaves the bar out.
    if (!view.ramp || segments < 1) return {};
    const ElevationRange& range = heightSource(view).elevation;
    const ResolvedRamp ramp = resolveRamp(*view.ramp, range);
    std::vector<RampColour> colours;
    for (int k = 0; k < segments; ++k) {
        // Each segment shows the colour at its middle.
        const double share = (k + 0.5) / segments;
        // For heights from 0 to 640 in 64 segments, the first takes the colour at 5 and the last
        // the one at 635.
        colours.push_back(colourAt(ramp, range.low + share * (range.high - range.low)));
    }
    return colours;
}

int drawLegend(const ViewState& view, int width, int height, int raisedBy) {
    const PanelSize panel = drawTextPanel(legendLines(view), width, height, PanelCorner::BottomLeft, raisedBy);
    const std::vector<RampColour> bar = legendBar(view, kBarSegments);
    const int top = raisedBy + panel.height;
    // A bar that would pass the top of the window is left out, and the height returned is that of
    // the panel alone.
    if (bar.empty() || top + kBarGap + kBarHeight > height) return top;
    drawBar(bar, panel, width, height, raisedBy);
    // The bar's black frame reaches a pixel past it.
    return top + kBarGap + kBarHeight + 1;
}

void drawPanels(const ViewState& view, int width, int height, int raisedBy) {
    // Stays 0 when the legend is hidden, so the key map then has the full height.
    const int legendTop = view.legendShown ? drawLegend(view, width, height, raisedBy) : 0;
    if (view.keyMapShown) drawTextPanel(keyMapLines(), width, height, PanelCorner::TopLeft, legendTop);
}
