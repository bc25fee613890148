#pragma once

#include <vector>

#include "render/cell_source.h"

// The shade f of every cell of the source's heights at a step of 1, shaded
// as its light, shadows and sky light ask (render/cell_geometry.h), as the
// window would shade those cells: width x height values, grid row by grid
// row, the value at a point that of the cell whose corner A it is. No cell
// has its corner A on the last row or column, and cells touching a point
// without a height are not drawn: those points hold NaN. Worked out on up to
// `threads` threads; throws std::bad_alloc when it does not fit in memory.
std::vector<float> shadeRaster(const CellSource& source, unsigned threads);
