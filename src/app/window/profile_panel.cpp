/*
 * Turns a sampled ground profile into a line chart and draws it along the window's bottom. The
 * layout is worked out first, in panel pixels and without a GL call: the heights are scanned for
 * their extremes, these fix the two scales, and the scales place the line, the ticks and the
 * marks. The drawing then follows that layout as it stands, or shows a message when the layout has
 * no heights to show.
 */
#include "app/window/profile_panel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <GL/freeglut.h>

#include "app/window/text_panel.h"
#include "read/heights_note.h"
#include "survey/contour_lines.h"

namespace {

void* const kFont = GLUT_BITMAP_8_BY_13;
constexpr int kCharWidth = 8;
constexpr int kMostTicks = 6;

// Holds because the font gives every character 8 pixels: "low 5 m" is 7 characters, so 56 pixels.
int textWidth(const std::string& text) { return kCharWidth * static_cast<int>(text.size()); }

void drawText(int x, int y, const std::string& text) {
    // One start position serves the whole text, since each glyph moves the raster position on by
    // its own width.
    glRasterPos2i(x, y);
    for (const char c : text) glutBitmapCharacter(kFont, static_cast<unsigned char>(c));
}

// Round ticks from low to high: the values and where they fall between a
// and b.
template <typename Place>
void addTicks(double low, double high, const std::string& unit, Place place) {
    // The first tick is the first multiple of step at or above low: from 130 with a step of 50,
    // ceil(2.6) * 50 = 150.
    const double step = roundInterval(low, high, kMostTicks);
    const double first = std::ceil(low / step) * step;
    // The billionth of a step lets a tick that belongs on high survive the rounding that repeated
    // addition builds up.
    for (double value = first; value <= high + step * 1e-9; value += step) {
        const bool last = value + step > high + step * 1e-9;
        // Only the last tick carries the unit. Adding 0.0 turns a negative zero, as ceil(-0.4) *
        // 50 gives, into a plain zero before it is written.
        place(value, shortNumber(value + 0.0) + (last ? " " + unit : ""));
    }
}

}  // namespace

// A quarter of the window within 90 to 220 pixels: 640 gives 160, 200 gives 90 and 1000 gives 220.
int profilePanelHeight(int windowHeight) { return std::clamp(windowHeight / 4, 90, 220); }

ProfileChart profileChart(const GroundProfile& profile, const std::string& lengthUnit, const std::string& heightUnit,
                          int width, int height) {
    ProfileChart chart;
    // Room for a height label of 8 characters: 8 + 64 puts the axis at 72. Below, right and top
    // stay at least a pixel past left and bottom, however small the panel.
    chart.left = 8 + textWidth("-00000 m");
    chart.bottom = 24;
    chart.right = std::max(chart.left + 1, width - 16 - textWidth(" m"));
    chart.top = std::max(chart.bottom + 1, height - 12);
    // The extremes start crossed over, so that without a single height low stays above high and
    // hasHeights comes out false.
    double low = std::numeric_limits<double>::infinity(), high = -low;
    size_t lowest = 0, highest = 0;
    for (size_t k = 0; k < profile.points.size(); ++k) {
        const double h = profile.points[k].height;
        if (std::isnan(h)) continue;
        // The strict comparisons keep the first of several equally low or high points, the one
        // nearest the profile's start.
        if (h < low) low = h, lowest = k;
        if (h > high) high = h, highest = k;
    }
    const double length = profile.points.empty() ? 0 : profile.points.back().distance;
    // A length of zero is refused as well, because xOf divides by it.
    chart.hasHeights = low <= high && length > 0;
    if (!chart.hasHeights) return chart;
    // A flat profile still has a height to stand in.
    const double bottomHeight = high > low ? low : low - 1, topHeight = high > low ? high : high + 1;
    const auto xOf = [&](double d) { return float(chart.left + (chart.right - chart.left) * d / length); };
    // A flat profile at 50 gets the range 49 to 51, which puts its line halfway up the plotting
    // area instead of dividing by zero.
    const auto yOf = [&](double h) {
        return float(chart.bottom + (chart.top - chart.bottom) * (h - bottomHeight) / (topHeight - bottomHeight));
    };
    std::vector<std::array<float, 2>> piece;
    for (const ProfilePoint& point : profile.points) {
        if (std::isnan(point.height)) {
            if (!piece.empty()) chart.pieces.push_back(std::move(piece));
            // Needed after the move, which leaves the vector in an unspecified state; clearing
            // makes it fit for the next piece.
            piece.clear();
            continue;
        }
        piece.push_back({xOf(point.distance), yOf(point.height)});
    }
    if (!piece.empty()) chart.pieces.push_back(std::move(piece));
    addTicks(0, length, lengthUnit, [&](double d, const std::string& text) {
        chart.labels.push_back({static_cast<int>(xOf(d)) - textWidth(text) / 2, 6, text});
    });
    addTicks(bottomHeight, topHeight, heightUnit, [&](double h, const std::string& text) {
        chart.labels.push_back({chart.left - 6 - textWidth(text), static_cast<int>(yOf(h)) - 4, text});
    });
    chart.lowest = {xOf(profile.points[lowest].distance), yOf(low)};
    chart.highest = {xOf(profile.points[highest].distance), yOf(high)};
    const std::string lowText = "low " + shortNumber(low) + " " + heightUnit;
    const std::string highText = "high " + shortNumber(high) + " " + heightUnit;
    const auto nearMark = [&](const std::array<float, 2>& at, const std::string& text, int below) {
        // The inner max keeps the clamp's bounds in order when the text is wider than the plotting
        // area; the label then starts at the left axis.
        const int x = std::clamp(static_cast<int>(at[0]) + 6, chart.left, std::max(chart.left, chart.right - textWidth(text)));
        return ChartLabel{x, std::clamp(static_cast<int>(at[1]) + below, chart.bottom, chart.top - 10), text};
    };
    chart.labels.push_back(nearMark(chart.lowest, lowText, 6));
    chart.labels.push_back(nearMark(chart.highest, highText, -14));
    return chart;
}

int drawProfilePanel(const GroundProfile* profile, const std::string& lengthUnit, const std::string& heightUnit,
                     int width, int height, int raisedBy) {
    const int panelHeight = std::min(profilePanelHeight(height), std::max(0, height - raisedBy));
    // Lives until the function returns, so the early return puts the GL state back too, the shift
    // by raisedBy included.
    const WindowPixels pixels(width, height);
    glTranslated(0, raisedBy, 0);
    glColor4f(0, 0, 0, 0.75f);
    glRecti(0, 0, width, panelHeight);
    const ProfileChart chart = profile ? profileChart(*profile, lengthUnit, heightUnit, width, panelHeight) : ProfileChart{};
    glColor3f(1, 1, 1);
    if (!chart.hasHeights) {
        drawText(8, panelHeight / 2 - 4,
                 profile ? "no heights between A and B" : "profile: click two points of the relief, A and B");
        return panelHeight;
    }
    glBegin(GL_LINE_STRIP);
    glVertex2i(chart.left, chart.top);
    glVertex2i(chart.left, chart.bottom);
    glVertex2i(chart.right, chart.bottom);
    glEnd();
    for (const ChartLabel& label : chart.labels) drawText(label.x, label.y, label.text);
    // Line width and point size are not among the attributes WindowPixels saves, so they are saved
    // here.
    glPushAttrib(GL_LINE_BIT | GL_POINT_BIT);
    glLineWidth(2);
    glColor3f(1, 0.86f, 0.24f);
    for (const auto& piece : chart.pieces) {
        // A line strip of one vertex draws nothing, so a lone height between two gaps is drawn as
        // a point.
        glBegin(piece.size() == 1 ? GL_POINTS : GL_LINE_STRIP);
        for (const auto& p : piece) glVertex2f(p[0], p[1]);
        glEnd();
    }
    glPointSize(7);
    glBegin(GL_POINTS);
    glColor3f(0.3f, 0.8f, 1);
    glVertex2f(chart.lowest[0], chart.lowest[1]);
    glColor3f(1, 0.3f, 0.3f);
    glVertex2f(chart.highest[0], chart.highest[1]);
    glEnd();
    glPopAttrib();
    return panelHeight;
}
