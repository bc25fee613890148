#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "app/view_state.h"

// Where grid point (row i, column j) stands in drawing units: x and y from
// its place relative to the view centre, z from how dark its height sample is.
glm::dvec3 pointPosition(const ViewState& view, const PixelGrid& heights, int32_t i, int32_t j);

// A cell's colour, each channel over 255 in double and narrowed for GL.
struct CellColour {
    float r, g, b;
};
CellColour cellColour(const Sample& firstCorner);

// Sends grid point (row i, column j) as a vertex at its pointPosition.
void cellVertex(const ViewState& view, const PixelGrid& heights, int32_t i, int32_t j);

// Emit the cell whose first corner is (r, c) and which spans view.step
// samples each way, in the current colour. heightGrid, when given, supplies
// the heights, and cells reaching past it are skipped; otherwise the
// primary grid supplies them.
void drawFilledCell(const ViewState& view, int32_t r, int32_t c, const PixelGrid* heightGrid);
void drawWireCell(const ViewState& view, int32_t r, int32_t c, const PixelGrid* heightGrid);
