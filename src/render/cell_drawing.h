#pragma once

#include <cstdint>

#include "grid/pixel_grid.h"
#include "render/cell_source.h"

// Cells sent vertex by vertex in immediate mode: the reference that the
// cached arrays reproduce pixel for pixel.

// Sends grid point (row i, column j) as a vertex at its pointPosition.
void cellVertex(const CellSource& view, const PixelGrid& heights, int32_t i, int32_t j);

// Emit the cell whose first corner is (r, c) and which spans view.step
// samples each way, in the current colour. heightGrid, when given, supplies
// the heights, and cells reaching past it are skipped; otherwise the
// primary grid supplies them. Cells touching a point without a height are
// skipped too.
void drawFilledCell(const CellSource& view, int32_t r, int32_t c, const PixelGrid* heightGrid);
void drawWireCell(const CellSource& view, int32_t r, int32_t c, const PixelGrid* heightGrid);
