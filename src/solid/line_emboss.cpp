/*
 * Raises the lattice points near the embossed lines by changing the field's heights in place. Each
 * segment first marks the points within a radius measured in the frame's millimetres, and a single
 * pass at the end lifts what is marked. The frame's scale must be set before the call, since it
 * converts both the distances and the rise.
 */
#include "solid/line_emboss.h"

#include <algorithm>
#include <cmath>

namespace {

// The square of the distance from p to segment a-b, all in millimetres.
double squaredDistance(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    const double length = dx * dx + dy * dy;
    // The clamp keeps the nearest place between the segment's ends; a segment of no length counts
    // as the point a.
    const double t = length > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / length, 0.0, 1.0) : 0;
    const double ex = px - ax - t * dx, ey = py - ay - t * dy;
    return ex * ex + ey * ey;
}

}  // namespace

void embossLines(HeightField& field, const MillimetreFrame& frame, double heightMm) {
    if (heightMm <= 0 || field.embossedLines.empty() || field.columns < 2 || field.rows < 2) return;
    const double mmPerPoint = frame.mmPerUnit * field.spacing;
    const double mmPerRow = frame.mmPerUnit * field.rowSpacing;
    // With points 2 mm apart both ways, half the diagonal is 1.41 mm and wins over 0.5 mm.
    const double radius = std::max(kEmbossWidthMm / 2, std::hypot(mmPerPoint, mmPerRow) / 2);
    // Marks rather than sums, so a point near several segments rises once.
    std::vector<uint8_t> raised(field.heights.size(), 0);
    for (const std::vector<LatticeSpot>& line : field.embossedLines)
        for (size_t k = 1; k < line.size(); ++k) {
            const LatticeSpot& a = line[k - 1];
            const LatticeSpot& b = line[k];
            const auto span = [](double from, double to, double reach, int32_t count) {
                // A segment wholly beyond an edge gives first > last, so the loops below skip it.
                const auto first = static_cast<int32_t>(std::max(0.0, std::floor(std::min(from, to) - reach)));
                const auto last = static_cast<int32_t>(std::min(count - 1.0, std::ceil(std::max(from, to) + reach)));
                return std::pair{first, last};
            };
            const auto [firstColumn, lastColumn] = span(a.column, b.column, radius / mmPerPoint, field.columns);
            const auto [firstRow, lastRow] = span(a.row, b.row, radius / mmPerRow, field.rows);
            for (int32_t r = firstRow; r <= lastRow; ++r)
                for (int32_t c = firstColumn; c <= lastColumn; ++c)
                    if (squaredDistance(c * mmPerPoint, r * mmPerRow, a.column * mmPerPoint, a.row * mmPerRow,
                                        b.column * mmPerPoint, b.row * mmPerRow) <= radius * radius)
                        raised[field.pointIndex(r, c)] = 1;
        }
    const auto rise = static_cast<float>(heightMm / frame.mmPerUnit);
    for (size_t k = 0; k < raised.size(); ++k)
        if (raised[k]) field.heights[k] += rise;
}
