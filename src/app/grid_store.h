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

// Makes reloaded, the first picture read again, the primary grid, releasing
// the grid it replaces; the height grid and the centre stay.
void adoptReloadedGrid(ViewState& view, GridStore& grids, PixelGrid&& reloaded);
