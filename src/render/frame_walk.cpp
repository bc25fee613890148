/*
 * Counts the cells a frame steps through and, of those, the ones it may draw, limited by the
 * height grid when there is one.
 */
#include "render/frame_walk.h"

#include <algorithm>

int32_t cellsAlong(int64_t points, int32_t step) {
    const int64_t room = points - step;
    // 10 points at step 3 give 3 cells, 9 points only 2: the third's far corner would be point 9,
    // just outside.
    return room > 0 ? static_cast<int32_t>((room + step - 1) / step) : 0;
}

FrameWalk frameWalkOf(const CellSource& source) {
    const PixelGrid& grid = *source.primaryGrid;
    const int32_t s = source.step;
    FrameWalk walk;
    walk.rows = cellsAlong(grid.height, s);
    walk.columns = cellsAlong(grid.width, s);
    if (source.heightDivisor == 0) return walk;
    walk.drawnRows = walk.rows;
    walk.drawnColumns = walk.columns;
    if (const PixelGrid* heights = source.heightGrid) {
        walk.drawnRows = std::min(walk.drawnRows, cellsAlong(heights->height, s));
        walk.drawnColumns = std::min(walk.drawnColumns, cellsAlong(heights->width, s));
    }
    // Both go to zero together, so a test of drawnRows alone tells that nothing is drawn.
    if (walk.drawnRows == 0 || walk.drawnColumns == 0) walk.drawnRows = walk.drawnColumns = 0;
    return walk;
}
