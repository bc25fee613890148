#pragma once

#include <vector>

#include "grid/grid_pyramid.h"
#include "grid/vector_layer.h"
#include "render/cell_source.h"

// How the relief is seen: turning, its rows drawn one after another as the
// spins turn them; or in the map view (render/map_view.h): one rigid body,
// turned once a frame, drawn from the coarser levels of the grids where the
// window cannot show their every sample, the cells coming from the source of
// the level drawn (without pyramids, from the grids alone); or the map view's
// plan, drawn as the map view is, which starts seen straight down.
enum class ViewMode { Turning, Map, Plan };

// Whether the mode draws the relief as the map view does.
inline bool drawsAsMap(ViewMode mode) { return mode != ViewMode::Turning; }

// Everything a frame of the relief is drawn from, with the values a run
// starts with: what its cells are made of, and the spins that turn them as
// they are drawn. The frame only reads it.
struct ReliefView : CellSource {
    // Degrees turned about x, y and z after each row of cells is drawn.
    double spinX = 0;
    double spinY = 0;
    double spinZ = 0.01;
    ViewMode mode = ViewMode::Turning;
    const GridPyramid* primaryPyramid = nullptr;
    const GridPyramid* heightPyramid = nullptr;
    // Vector layers draped over the cells (render/layer_cache.h) while
    // layersShown, in the primary grid's units; none when null.
    const std::vector<VectorLayer>* layers = nullptr;
    bool layersShown = true;
};

// The starting values, centred on the primary grid.
inline ReliefView startingReliefView(const PixelGrid& primaryGrid, const PixelGrid* heightGrid) {
    ReliefView view;
    view.primaryGrid = &primaryGrid;
    view.heightGrid = heightGrid;
    view.rowSpacing = groundRowSpacing(heightGrid ? *heightGrid : primaryGrid);
    view.centerX = primaryGrid.paddedWidth * 0.5;
    view.centerY = primaryGrid.height * 0.5;
    return view;
}
