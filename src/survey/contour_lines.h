#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "grid/pixel_grid.h"

// Contour lines over a grid's heights, made by GDAL's contour generator.

// The most lines an interval may give over the heights' range.
constexpr int kMostContourLines = 1000;

// How many levels k * interval lie from low to high, both included.
double contourLevelsIn(double low, double high, double interval);

// The smallest round interval (1, 2, 2.5 or 5 times a power of ten) that
// gives at most `most` levels from low to high; 1 for a range without
// length.
double roundInterval(double low, double high, int most);

// The round interval that gives 10 to 25 levels from low to high: the
// smallest that gives at most 25.
inline double defaultContourInterval(double low, double high) { return roundInterval(low, high, 25); }

// Whether interval can be drawn over the range: a number above 0 that gives
// at most kMostContourLines levels; false with the reason naming it.
bool checkContourInterval(double interval, double low, double high, std::string& reason);

// One line at one level: its points one after another, column j and row i
// from the bottom as the grid counts them, not rounded.
struct ContourLine {
    double elevation = 0;
    // Every fifth level, 0 among them, is an index line, drawn thicker.
    bool index = false;
    std::vector<double> points;  // j0, i0, j1, i1, ...
};

struct ContourSet {
    double interval = 0;
    std::vector<ContourLine> lines;
};

// The lines at every multiple of interval over heights' range, which
// checkContourInterval must accept; heights are read in place, and must
// stay as they are meanwhile. Stops early, returning false, once stop
// (when given) becomes true; false with GDAL's reason when it fails.
bool makeContours(const PixelGrid& heights, double interval, ContourSet& set, std::string& reason,
                  const std::atomic<bool>* stop = nullptr);

// Whether path names a vector file contours are written to: .geojson or
// .gpkg, in any case.
bool isContourFileName(const std::string& path);

// The lines as a GeoJSON or GeoPackage file (by path's extension), in the
// raster's map coordinates and system (grid points off the map), a field
// "elevation" on each, written into file whole. False with the reason.
bool writeContourFile(const ContourSet& set, const PixelGrid& heights, const std::string& path, std::FILE* file,
                      std::string& reason);
