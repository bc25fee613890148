#pragma once

#include <cstdint>

#include "grid/pixel_grid.h"
#include "render/cell_source.h"

// Cells sent vertex by vertex in immediate mode: the reference that the
// cached arrays reproduce pixel for pixel.

// Sends grid point (row i, column j) as a vertex at its pointPosition.
void cellVertex(const CellSource& source, const PixelGrid& heights, int32_t i, int32_t j);

// Emit the cell whose first corner is (r, c) and which spans source.step
// samples each way, in the current colour, its heights from heights
// (heightSource), which it must not reach past (see FrameWalk). A cell
// touching a point without a height is skipped.
void drawFilledCell(const CellSource& source, const PixelGrid& heights, int32_t r, int32_t c);
void drawWireCell(const CellSource& source, const PixelGrid& heights, int32_t r, int32_t c);
