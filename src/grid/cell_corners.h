#pragma once

#include <array>
#include <cstdint>

// Every surface made of the grid's cells, drawn or printed, splits a cell
// the same way; the rule lives here, below both.

// The corners of the cell whose first corner is A = (r, c): B = (r + s, c),
// C = (r, c + s) and D = (r + s, c + s), for a stride s.
enum class Corner { A, B, C, D };

struct CornerOffset {
    int32_t rows, columns;  // in strides from A
};
constexpr CornerOffset offsetOf(Corner corner) {
    return {corner == Corner::B || corner == Corner::D ? 1 : 0, corner == Corner::C || corner == Corner::D ? 1 : 0};
}

// The order in which a cell's vertices are sent. A filled cell is two
// triangles sharing the diagonal from C to B; a wire cell is its four sides
// and the same diagonal.
constexpr std::array<Corner, 6> kFilledCellCorners = {Corner::C, Corner::A, Corner::B,
                                                      Corner::C, Corner::D, Corner::B};
constexpr std::array<Corner, 10> kWireCellCorners = {Corner::A, Corner::B, Corner::A, Corner::C, Corner::B,
                                                     Corner::D, Corner::D, Corner::C, Corner::C, Corner::B};
