#pragma once

#include <cstdint>

#include "render/cell_source.h"

// How a frame walks the primary grid: rows r = 0, step, 2 step... while
// r < height - step, each followed by a turn, and in each row cells at the
// same stride while c < width - step. Cells reaching past a height grid are
// not drawn, and none are while heightDivisor is 0 (every z would divide by
// zero); the drawn cells are always the first drawnColumns of the first
// drawnRows rows.
struct FrameWalk {
    int32_t rows = 0;
    int32_t columns = 0;
    int32_t drawnRows = 0;
    int32_t drawnColumns = 0;
};

FrameWalk frameWalkOf(const CellSource& source);
