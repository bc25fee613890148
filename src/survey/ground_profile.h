#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "grid/pixel_grid.h"
#include "survey/ground_frame.h"

// A straight line over the raster, as --profile gives it: map coordinates
// of the raster's system, or grid points (column, row from the top) after
// "px:".
struct ProfileLine {
    bool inPixels = false;
    MapPoint from;
    MapPoint to;
};

// Reads "X1,Y1,X2,Y2" or "px:C1,R1,C2,R2"; false with the reason when the
// text is neither.
bool parseProfileLine(const std::string& text, ProfileLine& line, std::string& reason);

// One point of a profile: how far along the line, in metres on the ground
// (grid steps for a raster without map coordinates), where, and the height
// there.
struct ProfilePoint {
    double distance = 0;
    // The grid point, column u and row v from the top, and its map
    // position when the raster has one.
    double u = 0;
    double v = 0;
    MapPoint map;
    bool hasLatLon = false;
    double latitude = 0;
    double longitude = 0;
    // NaN where there is no data.
    double height = 0;
};

struct GroundProfile {
    bool onMap = false;
    std::vector<ProfilePoint> points;
};

// The heights along the line between two grid points (u, v), sampled at
// every grid step along it, both ends included, heights interpolated
// bilinearly.
GroundProfile profileBetween(const PixelGrid& heights, const GroundFrame& frame, double u1, double v1, double u2,
                             double v2);

// The profile along a --profile line. False with the reason when the line
// leaves the raster, has no length, or is given in map coordinates over a
// raster that has none.
bool profileAlong(const PixelGrid& heights, const GroundFrame& frame, const ProfileLine& line, GroundProfile& profile,
                  std::string& reason);

// The profile as CSV: a header line, then one line a point; no data is an
// empty field, as are the latitude and longitude of a raster off the map.
// Returns whether every write went through.
bool writeProfileCsv(const GroundProfile& profile, std::FILE* file);
