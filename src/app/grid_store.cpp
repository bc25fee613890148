#include "app/grid_store.h"

#include <algorithm>
#include <new>
#include <thread>

void buildLevels(GridPyramid& levels, const PixelGrid& grid) {
    levels = GridPyramid{};
    try {
        levels = buildGridPyramid(grid, std::max(1u, std::thread::hardware_concurrency()));
    } catch (const std::bad_alloc&) {
        levels = GridPyramid{};
    }
}

void adoptReloadedGrid(ViewState& view, GridStore& grids, PixelGrid&& reloaded) {
    grids.reloaded = std::move(reloaded);
    view.primaryGrid = &grids.reloaded;
    ++view.primaryGeneration;
    // Nothing refers to the start-up picture once a reload has replaced it.
    grids.first = PixelGrid{};
}
