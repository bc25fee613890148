#pragma once

#include <array>
#include <cstdint>

#include <glm/vec3.hpp>

#include "grid/pixel_grid.h"
#include "render/relief_view.h"

// Where grid point (row i, column j) stands in drawing units: x and y from
// its place relative to the view centre, z from how far its height in
// heights (heightAt: the fine height of an elevation model, else the
// sample's H) lies below white.
glm::dvec3 pointPosition(const ReliefView& view, const PixelGrid& heights, int32_t i, int32_t j);

// A cell's colour, each channel over 255 in double and narrowed for GL.
struct CellColour {
    float r, g, b;
};
CellColour cellColour(const Sample& firstCorner);

// The corners of the cell whose first corner is A = (r, c): B = (r + s, c),
// C = (r, c + s) and D = (r + s, c + s), for a stride s.
enum class Corner { A, B, C, D };

struct CornerOffset {
    int32_t rows, columns;  // in strides from A
};
constexpr CornerOffset offsetOf(Corner corner) {
    return {corner == Corner::B || corner == Corner::D ? 1 : 0, corner == Corner::C || corner == Corner::D ? 1 : 0};
}

// Whether every corner of the cell whose corner A is (r, c), for a stride
// s, has a height in heights: cells touching a point without data are not
// drawn.
bool cellHasHeights(const PixelGrid& heights, int32_t r, int32_t c, int32_t s);

// The order in which a cell's vertices are sent. A filled cell is two
// triangles sharing the diagonal from C to B; a wire cell is its four sides
// and the same diagonal.
constexpr std::array<Corner, 6> kFilledCellCorners = {Corner::C, Corner::A, Corner::B,
                                                      Corner::C, Corner::D, Corner::B};
constexpr std::array<Corner, 10> kWireCellCorners = {Corner::A, Corner::B, Corner::A, Corner::C, Corner::B,
                                                     Corner::D, Corner::D, Corner::C, Corner::C, Corner::B};
