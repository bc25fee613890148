#pragma once

#include <cstdint>

#include "render/cell_source.h"

// How many cells of step samples a side fit along points samples: cells
// k = 0, 1, 2... whose far corner, (k + 1) step, still lies inside. A cell
// reaching past the grid its heights come from is never drawn; this is the
// one place that says so.
int32_t cellsAlong(int64_t points, int32_t step);

// How a frame walks the primary grid: rows r = 0, step, 2 step... while
// r < height - step, each followed by a turn, and in each row cells at the
// same stride while c < width - step. Cells reaching past a height grid are
// not drawn, and none are while heightDivisor is 0 (every z would divide by
// zero); the drawn cells are always the first drawnColumns of the first
// drawnRows rows. Worked out once a frame and handed to all that needs it.
struct FrameWalk {
    int32_t rows = 0;
    int32_t columns = 0;
    int32_t drawnRows = 0;
    int32_t drawnColumns = 0;
};

FrameWalk frameWalkOf(const CellSource& source);
