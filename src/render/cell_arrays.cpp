/*
 * Sizes the vertex arrays from a layout and has slices of rows fill them in parallel, then gives
 * the indices that draw them. The sizes are set before the first slice starts, because the slices
 * write into shared arrays that a later resize would move. The filled cells' indices count from a
 * row's first point, so one row's set fits every row.
 */
#include "render/cell_arrays.h"

#include <new>

#include "render/cell_slice.h"

CellArrays buildCellArrays(const CellSource& source, CellLayout layout, unsigned threads,
                           const ThreadStarter& start, const std::atomic<bool>* stop) {
    CellArrays arrays;
    if (layout.rows == 0) return arrays;
    arrays.rows = layout.rows;
    arrays.columns = layout.columns;
    arrays.pointsPerRow = layout.pointsPerRow;
    arrays.positions.resize(3 * layout.points());
    arrays.colours.resize(3 * layout.points());
    arrays.runs.resize(layout.runs());
    arrays.rowBounds.resize(static_cast<size_t>(layout.rows));
    arrays.rowRuns = std::move(layout.rowRuns);
    const int32_t slices = slicesOf(arrays.rows, threads);
    const bool built = runSlices(slices, threads, [&](int32_t slice) {
        fillSlice(source, arrays, firstRowOfSlice(arrays.rows, slice, slices),
                  firstRowOfSlice(arrays.rows, slice + 1, slices), stop);
    }, start);
    if (!built) throw std::bad_alloc();
    return arrays;
}

uint32_t pointOfCorner(Corner corner, uint32_t a, uint32_t pointsPerRow) {
    const CornerOffset offset = offsetOf(corner);
    // With 8 points a row, the corner one row down and one column on from point 2 is 2 + 8 + 1 =
    // 11.
    return a + static_cast<uint32_t>(offset.rows) * pointsPerRow + static_cast<uint32_t>(offset.columns);
}

std::vector<uint32_t> filledRowIndices(int32_t columns, int32_t pointsPerRow) {
    std::vector<uint32_t> indices;
    indices.reserve(kFilledCellCorners.size() * static_cast<size_t>(columns));
    for (uint32_t a = 0; a < static_cast<uint32_t>(columns); ++a)
        for (Corner corner : kFilledCellCorners)
            indices.push_back(pointOfCorner(corner, a, static_cast<uint32_t>(pointsPerRow)));
    return indices;
}
