#pragma once

#include <string>
#include <vector>

#include "grid/pixel_grid.h"

// Whether two grids can be laid over each other by map position: both
// have a transform and a coordinate system.
bool placedOnTheMap(const PixelGrid& grid);

// The colour grid's colours read onto the height grid's pixels by map
// position, through GDAL's warper in the height grid's coordinate system
// with bilinear interpolation: a grid of the height grid's size and place
// whose samples are the colours found there, grey where the colour grid
// does not reach. On failure leaves draped alone, sets reason and returns
// false. Prints nothing.
bool drapeByMapPosition(const PixelGrid& colours, const PixelGrid& heights, PixelGrid& draped, std::string& reason);

// What the viewer shows where the colour grid does not reach.
constexpr Sample kUncoveredSample{128, 128, 128, 128};

// Makes colours the colour grid for heights: read onto the heights' pixels
// by map position when both lie on the map; otherwise, or when that fails,
// left to be paired pixel by pixel. Returns whether they were draped, and
// adds to lines what is to be said of it: why a drape failed, how grids
// paired by pixel differ in size.
bool pairColoursWithHeights(PixelGrid& colours, const PixelGrid& heights, std::vector<std::string>& lines);

// For two grids paired by pixel index, from the bottom-left: when their
// sizes differ, "paired pixel by pixel from the bottom-left; W x H of
// colours over W2 x H2 of heights"; otherwise "".
std::string pairingNote(const PixelGrid& colours, const PixelGrid& heights);
