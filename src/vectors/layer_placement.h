#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "grid/vector_layer.h"

// The grid place of map position (x, y) for a raster of `rows` pixels high
// whose geotransform is transform (pixel edges, rows from the top): grid
// point j stands at the middle of pixel column j, grid row i at that of the
// pixel row rows - 1 - i. None when the transform cannot be inverted.
std::optional<LayerPoint> gridPlaceOf(const std::array<double, 6>& transform, int32_t rows, double x, double y);

// A layer in map positions placed on a grid of width x height points by the
// raster's geotransform, and cut to the grid: what lies beyond its first
// and last points is left out, a line leaving and coming back becomes two.
VectorLayer placeOnGrid(const VectorLayer& mapLayer, const std::array<double, 6>& transform, int32_t width,
                        int32_t height);
