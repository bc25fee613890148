#pragma once

#include <cstddef>
#include <string>

// What a vector file holds, as read: its features by kind, and the points
// of its lines and outlines.
struct LayerCounts {
    size_t tracks = 0;
    size_t routes = 0;
    size_t lines = 0;
    size_t polygons = 0;
    size_t points = 0;
    size_t waypoints = 0;
    size_t places = 0;
};

// The counts as the load line gives them, those of none left out:
// "2 tracks, 3412 points, 12 waypoints".
std::string countsText(const LayerCounts& counts);
