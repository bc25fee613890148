#include "app/grid_store.h"

#include "grid/load_pixel_grid.h"

bool reloadPrimaryGrid(ViewState& view, GridStore& grids, GridReduction& reduction, std::string& reason) {
    if (!loadPixelGrid(grids.reloaded, view.primaryPath, reduction, reason, LoadKind::Reload)) return false;
    view.primaryGrid = &grids.reloaded;
    ++view.primaryGeneration;
    // Nothing refers to the start-up picture once a reload has replaced it.
    grids.first = PixelGrid{};
    return true;
}

bool reloadPrimaryGrid(ViewState& view, GridStore& grids, std::string& reason) {
    GridReduction reduction;
    return reloadPrimaryGrid(view, grids, reduction, reason);
}
