#include "app/grid_store.h"

#include "grid/load_pixel_grid.h"

bool reloadPrimaryGrid(ViewState& view, GridStore& grids, std::string& reason) {
    if (!loadPixelGrid(grids.reloaded, view.primaryPath, reason)) return false;
    view.primaryGrid = &grids.reloaded;
    ++view.primaryGeneration;
    // Nothing refers to the start-up picture once a reload has replaced it.
    grids.first = PixelGrid{};
    return true;
}
