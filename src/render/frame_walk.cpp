#include "render/frame_walk.h"

#include <algorithm>

namespace {

// How many of 0, step, 2 step... lie below limit.
int32_t stridesBelow(int64_t limit, int32_t step) {
    return limit > 0 ? static_cast<int32_t>((limit + step - 1) / step) : 0;
}

}  // namespace

FrameWalk frameWalkOf(const CellSource& view) {
    const PixelGrid& grid = *view.primaryGrid;
    const int32_t s = view.step;
    FrameWalk walk;
    walk.rows = stridesBelow(int64_t{grid.height} - s, s);
    walk.columns = stridesBelow(int64_t{grid.width} - s, s);
    if (view.heightDivisor == 0) return walk;
    walk.drawnRows = walk.rows;
    walk.drawnColumns = walk.columns;
    if (const PixelGrid* heights = view.heightGrid) {
        walk.drawnRows = std::min(walk.drawnRows, stridesBelow(int64_t{heights->height} - s, s));
        walk.drawnColumns = std::min(walk.drawnColumns, stridesBelow(int64_t{heights->width} - s, s));
    }
    if (walk.drawnRows == 0 || walk.drawnColumns == 0) walk.drawnRows = walk.drawnColumns = 0;
    return walk;
}
