#pragma once

#include <string>
#include <vector>

#include "app/controls/view_state.h"
#include "grid/grid_pyramid.h"
#include "grid/vector_layer.h"
#include "read/raster_decode.h"

// The grids of a run: the two loaded at start-up and the one that every
// reload of the first picture fills.
struct GridStore {
    PixelGrid first;
    PixelGrid second;
    PixelGrid reloaded;
    // The coarser levels of the primary grid, whichever it is, and of the
    // height grid.
    GridPyramid primaryLevels;
    GridPyramid heightLevels;
    // The vector layers of --layer, placed on the height grid.
    std::vector<VectorLayer> layers;
};

// Builds levels from grid on every core the process may use, once the old
// levels are let go, and reads the range of its heights; levels that do not
// fit in memory are left out, and the map view then draws the whole grid.
void buildLevels(GridPyramid& levels, const PixelGrid& grid);

// Makes reloaded, the first picture read again, the primary grid, releasing
// the grid it replaces; the height grid and the centre stay.
void adoptReloadedGrid(ViewState& view, GridStore& grids, PixelGrid&& reloaded);
