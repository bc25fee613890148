/*
 * Builds the levels of a grid and swaps a reloaded picture in as the primary grid.
 */
#include "app/workers/grid_store.h"

#include <new>

#include "grid/row_slices.h"

void buildLevels(GridPyramid& levels, const PixelGrid& grid) {
    levels = GridPyramid{};
    try {
        levels.heights = heightRangeOf(grid, usableCores());
        // Set before the levels are built, so running out of memory there still leaves the range
        // known.
        levels.heightsKnown = true;
        levels.coarser = buildGridPyramid(grid, usableCores()).coarser;
    } catch (const std::bad_alloc&) {
        levels.coarser = {};
    }
}

void adoptReloadedGrid(ViewState& view, GridStore& grids, PixelGrid&& reloaded) {
    grids.reloaded = std::move(reloaded);
    view.primaryGrid = &grids.reloaded;
    // The address is the same from one reload to the next, so this count marks the change.
    ++view.primaryGeneration;
    // Nothing refers to the start-up picture once a reload has replaced it.
    grids.first = PixelGrid{};
}
