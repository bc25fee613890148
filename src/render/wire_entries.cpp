#include "render/wire_entries.h"

namespace {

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

void fillWireCells(const CellArrays& arrays, int32_t row, int32_t firstCell, int32_t endCell, WireRow& entries) {
    const float* near = &arrays.positions[3 * arrays.firstPointOf(row)];
    const float* far = &arrays.positions[3 * arrays.firstPointOf(row + 1)];
    // A far point's colour is that of the cell above it, whose corner B it is.
    const float* cellColours = &arrays.colours[3 * arrays.firstPointOf(row + 1)];
    float* positions = entries.positions.data();
    float* colours = entries.colours.data();
    // Element by element: a copy of three floats becomes a call to memmove.
    auto put = [&](uint32_t entry, const float* position, const float* colour) {
        float* p = positions + 3 * size_t{entry};
        float* c = colours + 3 * size_t{entry};
        p[0] = position[0], p[1] = position[1], p[2] = position[2];
        c[0] = colour[0], c[1] = colour[1], c[2] = colour[2];
    };
    // Corner A of the first cell, which is also the previous cell's C.
    const auto first = static_cast<uint32_t>(firstCell);
    put(wireEntryOf(Corner::A, first), near + 3 * size_t{first}, cellColours + 3 * size_t{first == 0 ? 0 : first - 1});
    for (auto cell = first; cell < static_cast<uint32_t>(endCell); ++cell) {
        const size_t a = 3 * size_t{cell};
        put(wireEntryOf(Corner::C, cell), near + a + 3, cellColours + a);
        put(wireEntryOf(Corner::B, cell), far + a, cellColours + a);
        put(wireEntryOf(Corner::D, cell), far + a + 3, cellColours + a);
    }
}

std::vector<uint32_t> wireRowIndices(int32_t columns) {
    std::vector<uint32_t> indices;
    indices.reserve(kWireCellCorners.size() * static_cast<size_t>(columns));
    for (uint32_t cell = 0; cell < static_cast<uint32_t>(columns); ++cell)
        for (Corner corner : kWireCellCorners) indices.push_back(wireEntryOf(corner, cell));
    return indices;
}
