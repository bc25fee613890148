#include "app/grid_store.h"

void adoptReloadedGrid(ViewState& view, GridStore& grids, PixelGrid&& reloaded) {
    grids.reloaded = std::move(reloaded);
    view.primaryGrid = &grids.reloaded;
    ++view.primaryGeneration;
    // Nothing refers to the start-up picture once a reload has replaced it.
    grids.first = PixelGrid{};
}
