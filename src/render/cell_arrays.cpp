#include "render/cell_arrays.h"

#include <algorithm>
#include <cstddef>

namespace {

size_t pointIndex(const CellArrays& arrays, int32_t row, int32_t column) {
    return static_cast<size_t>(row) * static_cast<size_t>(arrays.pointsPerRow) + static_cast<size_t>(column);
}

void appendTriple(std::vector<float>& to, const float* from) { to.insert(to.end(), from, from + 3); }

// Where a corner of wire cell k stands among its row's entries: corner A is
// the previous cell's C, or the row's first point.
uint32_t wireEntryOf(Corner corner, uint32_t cell) {
    switch (corner) {
    case Corner::A: return cell == 0 ? 0 : 3 * cell - 2;
    case Corner::C: return 3 * cell + 1;
    case Corner::B: return 3 * cell + 2;
    case Corner::D: return 3 * cell + 3;
    }
    return 0;
}

}  // namespace

int32_t rowStride(int32_t points) {
    int32_t stride = points;
    while (stride % 256 == 255 || stride % 256 <= 1) ++stride;
    return stride;
}

CellArrays buildCellArrays(const ReliefView& view, const FrameWalk& walk) {
    CellArrays arrays;
    if (walk.drawnRows == 0) return arrays;
    arrays.rows = walk.drawnRows;
    arrays.columns = walk.drawnColumns;
    arrays.pointsPerRow = rowStride(walk.drawnColumns + 1);
    const size_t points = pointIndex(arrays, arrays.rows + 1, 0);
    arrays.positions.reserve(3 * points);
    arrays.colours.reserve(3 * points);

    const PixelGrid& primary = *view.primaryGrid;
    const PixelGrid& heights = heightSource(view);
    const int32_t s = view.step;
    for (int32_t row = 0; row <= arrays.rows; ++row) {
        // The first row of points is no cell's corner B; any colour will do.
        const int32_t cellRow = std::max(row - 1, 0) * s;
        const std::vector<double> shades = rowShades(view, heights, cellRow, arrays.columns + 1);
        for (int32_t column = 0; column <= arrays.columns; ++column) {
            const glm::dvec3 p = pointPosition(view, heights, row * s, column * s);
            const CellColour colour = cellColour(primary.at(cellRow, column * s), shades[column]);
            arrays.positions.insert(arrays.positions.end(),
                                    {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
            arrays.colours.insert(arrays.colours.end(), {colour.r, colour.g, colour.b});
        }
        arrays.positions.resize(3 * pointIndex(arrays, row + 1, 0));
        arrays.colours.resize(arrays.positions.size());
    }
    return arrays;
}

uint32_t pointOfCorner(Corner corner, uint32_t a, uint32_t pointsPerRow) {
    const CornerOffset offset = offsetOf(corner);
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

void fillWireRow(const CellArrays& arrays, int32_t row, WireRow& entries) {
    const size_t values = 3 * (1 + 3 * static_cast<size_t>(arrays.columns));
    entries.positions.clear();
    entries.colours.clear();
    entries.positions.reserve(values);
    entries.colours.reserve(values);
    const float* near = &arrays.positions[3 * pointIndex(arrays, row, 0)];
    const float* far = &arrays.positions[3 * pointIndex(arrays, row + 1, 0)];
    // A far point's colour is that of the cell above it, whose corner B it is.
    const float* cellColours = &arrays.colours[3 * pointIndex(arrays, row + 1, 0)];
    appendTriple(entries.positions, near);
    appendTriple(entries.colours, cellColours);
    for (int32_t column = 0; column < arrays.columns; ++column) {
        const size_t a = 3 * static_cast<size_t>(column);
        appendTriple(entries.positions, near + a + 3);
        appendTriple(entries.positions, far + a);
        appendTriple(entries.positions, far + a + 3);
        for (int k = 0; k < 3; ++k) appendTriple(entries.colours, cellColours + a);
    }
}

std::vector<uint32_t> wireRowIndices(int32_t columns) {
    std::vector<uint32_t> indices;
    indices.reserve(kWireCellCorners.size() * static_cast<size_t>(columns));
    for (uint32_t cell = 0; cell < static_cast<uint32_t>(columns); ++cell)
        for (Corner corner : kWireCellCorners) indices.push_back(wireEntryOf(corner, cell));
    return indices;
}
