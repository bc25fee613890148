#pragma once

#include <string>
#include <vector>

#include "survey/ground_profile.h"

// The profile g shows along the window's bottom: the heights from A to B
// as a line chart, distance across and height up, both axes numbered with
// their units at round steps, the lowest and the highest points marked and
// told.

// Where the chart's parts go in a panel of width x height pixels (from its
// bottom-left): the line's points, the ticks and their labels, the marks.
struct ChartLabel {
    int x = 0;
    int y = 0;
    std::string text;
};
struct ProfileChart {
    // The line, a run of points a piece; no data breaks it.
    std::vector<std::vector<std::array<float, 2>>> pieces;
    // The plotting area.
    int left = 0, bottom = 0, right = 0, top = 0;
    std::vector<ChartLabel> labels;
    // Where the lowest and the highest points are drawn.
    std::array<float, 2> lowest{}, highest{};
    bool hasHeights = false;
};
ProfileChart profileChart(const GroundProfile& profile, const std::string& lengthUnit, const std::string& heightUnit,
                          int width, int height);

// How high the panel is in a window height pixels high.
int profilePanelHeight(int windowHeight);

// Draws the panel across a width x height window, raisedBy pixels above its
// bottom, over what GL holds: the chart of profile, or, without one, a line
// that says how to make one. Leaves the GL state as it found it. Returns the
// panel's height.
int drawProfilePanel(const GroundProfile* profile, const std::string& lengthUnit, const std::string& heightUnit,
                     int width, int height, int raisedBy);
