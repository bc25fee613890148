#pragma once

#include <cstdint>

#include "grid/grid_pyramid.h"
#include "grid/pixel_grid.h"

// Everything a frame of the relief is drawn from, with the values a run
// starts with. The frame only reads it.
struct ReliefView {
    // Degrees turned about x, y and z after each row of cells is drawn.
    double spinX = 0;
    double spinY = 0;
    double spinZ = 0.01;
    // Grid column and row placed at the origin.
    double centerX = 0;
    double centerY = 0;
    // Grid cells per drawing unit; divides x, y and z.
    double cellsPerUnit = 128;
    // Further divisor of z alone.
    double heightDivisor = 16;
    // Cells span step x step samples; never below 1.
    int32_t step = 1;
    bool wireframe = false;
    // Cell colours hill-shaded by a fixed light (render/cell_geometry.h).
    bool shaded = false;
    // Colours always come from primaryGrid; heights from heightGrid when
    // there is one, else from primaryGrid too.
    const PixelGrid* primaryGrid = nullptr;
    const PixelGrid* heightGrid = nullptr;
    // Counts the times primaryGrid's samples were replaced in place, as a
    // reload does, so that what is built from them knows to follow.
    uint64_t primaryGeneration = 0;
    // The map view (render/map_view.h): one rigid body, turned once a frame,
    // drawn from the coarser levels of the grids where the window cannot
    // show their every sample. Without pyramids it draws the grids alone.
    bool mapView = false;
    const GridPyramid* primaryPyramid = nullptr;
    const GridPyramid* heightPyramid = nullptr;
};

// The grid the heights come from.
inline const PixelGrid& heightSource(const ReliefView& view) {
    return view.heightGrid ? *view.heightGrid : *view.primaryGrid;
}

// The starting values, centred on the primary grid.
inline ReliefView startingReliefView(const PixelGrid& primaryGrid, const PixelGrid* heightGrid) {
    ReliefView view;
    view.primaryGrid = &primaryGrid;
    view.heightGrid = heightGrid;
    view.centerX = primaryGrid.paddedWidth * 0.5;
    view.centerY = primaryGrid.height * 0.5;
    return view;
}
