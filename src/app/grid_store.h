#pragma once

#include <string>

#include "app/view_state.h"
#include "grid/raster_decode.h"

// The grids of a run: the two loaded at start-up and the one that every
// reload of the first picture fills.
struct GridStore {
    PixelGrid first;
    PixelGrid second;
    PixelGrid reloaded;
};

// Reads the first picture again and makes it the primary grid, releasing the
// grid it replaces; the height grid and the centre stay. On failure the
// current picture stays on screen, reason says why and false is returned.
// reduction tells how the picture read was fitted into the grid limits.
bool reloadPrimaryGrid(ViewState& view, GridStore& grids, GridReduction& reduction, std::string& reason);
bool reloadPrimaryGrid(ViewState& view, GridStore& grids, std::string& reason);
