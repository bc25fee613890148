#include "solid/corner_touches.h"

#include <vector>

namespace {

struct Cell {
    int32_t r, c;
};

// Whether the kept cell (r, c) meets a kept cell of the row below at one
// corner only.
bool touchesBelowAtCornerOnly(const HeightField& field, Cell cell) {
    if (!field.cellKept(cell.r, cell.c)) return false;
    for (int32_t side : {-1, 1})
        if (field.cellKept(cell.r - 1, cell.c + side) && !field.cellKept(cell.r - 1, cell.c) &&
            !field.cellKept(cell.r, cell.c + side))
            return true;
    return false;
}

}  // namespace

int64_t leaveOutCornerTouches(HeightField& field) {
    int64_t leftOut = 0;
    std::vector<Cell> pending;
    for (int32_t r = 1; r < field.cellRows(); ++r)
        for (int32_t c = 0; c < field.cellColumns(); ++c) {
            pending.push_back({r, c});
            while (!pending.empty()) {
                const Cell cell = pending.back();
                pending.pop_back();
                if (!touchesBelowAtCornerOnly(field, cell)) continue;
                field.keptCells[static_cast<size_t>(cell.r) * static_cast<size_t>(field.cellColumns()) +
                                static_cast<size_t>(cell.c)] = 0;
                ++leftOut;
                // Without it these may now meet a lower cell at a corner
                // only; cells after the scan's place are reached anyway.
                for (Cell next : {Cell{cell.r, cell.c - 1}, Cell{cell.r, cell.c + 1}, Cell{cell.r + 1, cell.c}})
                    pending.push_back(next);
            }
        }
    return leftOut;
}
