/*
 * Works out the scale and offset that turn lattice points into millimetres, from the kept cells
 * alone. One scan gathers their bounding box and height range, then the scale and the tables of x
 * and y follow from that box. With no cell kept the frame stays as it was.
 */
#include "solid/millimetre_frame.h"

#include <algorithm>

bool millimetreFrameOf(const HeightField& field, const SolidOptions& options, MillimetreFrame& frame) {
    int32_t firstColumn = field.columns, firstRow = field.rows, lastColumn = -1, lastRow = -1;
    float lowest = 0, highest = 0;
    bool any = false;
    const auto touch = [&](int32_t r, int32_t c) {
        const float h = field.heightAt(r, c);
        // The first height replaces the starting 0, which would otherwise count as the lowest of a
        // relief between 100 and 140.
        lowest = any ? std::min(lowest, h) : h;
        highest = any ? std::max(highest, h) : h;
        any = true;
    };
    for (int32_t r = 0; r < field.cellRows(); ++r)
        for (int32_t c = 0; c < field.cellColumns(); ++c) {
            if (!field.cellKept(r, c)) continue;
            firstColumn = std::min(firstColumn, c);
            firstRow = std::min(firstRow, r);
            // Points, not cells: a lone kept cell in column 4 spans columns 4 to 5.
            lastColumn = std::max(lastColumn, c + 1);
            lastRow = std::max(lastRow, r + 1);
            // A cell's corners (r, c) and (r + 1, c) are its left
            // neighbour's too, so only the first cell of a run needs them.
            if (!field.cellKept(r, c - 1)) {
                touch(r, c);
                touch(r + 1, c);
            }
            touch(r, c + 1);
            touch(r + 1, c + 1);
        }
    if (!any) return false;
    frame.firstColumn = firstColumn;
    frame.firstRow = firstRow;
    frame.lastColumn = lastColumn;
    frame.lastRow = lastRow;
    frame.lowestHeight = lowest;
    frame.highestHeight = highest;
    frame.baseMm = options.baseMm;
    const double longest = std::max((lastColumn - firstColumn) * field.spacing, (lastRow - firstRow) * field.rowSpacing);
    // A box of 300 by 200 units with widthMm 150 gives 0.5 mm per unit.
    frame.mmPerUnit = options.widthMm / longest;
    const double mmPerPoint = frame.mmPerUnit * field.spacing;
    const double mmPerRow = frame.mmPerUnit * field.rowSpacing;
    // Columns left of the box get negative x values.
    frame.x.assign(static_cast<size_t>(field.columns), 0);
    frame.y.assign(static_cast<size_t>(field.rows), 0);
    for (int32_t c = 0; c < field.columns; ++c)
        frame.x[static_cast<size_t>(c)] = static_cast<float>((c - firstColumn) * mmPerPoint);
    for (int32_t r = 0; r < field.rows; ++r)
        frame.y[static_cast<size_t>(r)] = static_cast<float>((r - firstRow) * mmPerRow);
    return true;
}
