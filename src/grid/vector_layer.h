#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A place on the grid, in grid units: x the column and y the row (row 0 the
// picture's bottom), with fractions between the points.
struct LayerPoint {
    double x = 0;
    double y = 0;
};

// A named place of a layer: a waypoint, a summit, a hut.
struct LayerPlace {
    LayerPoint at;
    std::string name;
};

// What one vector file lays on the relief, placed on the grid and cut to
// it: lines (tracks, routes, rivers, the outlines of polygons) and places.
// Line k runs through points[lineEnds[k - 1]] up to, not including,
// points[lineEnds[k]] (from points[0] for the first); every line has at
// least two points.
struct VectorLayer {
    std::vector<LayerPoint> points;
    std::vector<uint32_t> lineEnds;
    std::vector<LayerPlace> places;

    size_t lines() const { return lineEnds.size(); }
    size_t lineBegin(size_t k) const { return k == 0 ? 0 : lineEnds[k - 1]; }
    bool empty() const { return lineEnds.empty() && places.empty(); }
};
