#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/frame_walk.h"
#include "render/relief_view.h"

// The drawn cells of a row that has cells touching points without data:
// columns first up to end, exclusive.
struct CellRun {
    int32_t first = 0;
    int32_t end = 0;
};

// Which cells of the walk are drawn where the heights have points without
// data. Empty when every drawn cell of the walk is, as for every picture;
// otherwise row k's runs, left to right, are runs[rowStart[k]] up to
// runs[rowStart[k + 1]], exclusive.
struct CellRuns {
    std::vector<size_t> rowStart;
    std::vector<CellRun> runs;
};

CellRuns cellRunsOf(const ReliefView& view, const FrameWalk& walk);
