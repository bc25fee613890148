#include "solid/solid_assembly.h"

#include <algorithm>

SolidAssembler::SolidAssembler(const HeightField& field, const MillimetreFrame& frame, MeshSink& out)
    : field_(field), frame_(frame), out_(out), wallEnds_(static_cast<size_t>(field.rows)) {}

Point3f SolidAssembler::topPoint(LatticePoint p) const {
    return {frame_.x[static_cast<size_t>(p.column)], frame_.y[static_cast<size_t>(p.row)],
            frame_.zOf(field_.heightAt(p.row, p.column))};
}

Point3f SolidAssembler::bottomPoint(int32_t row, int32_t column) const {
    return {frame_.x[static_cast<size_t>(column)], frame_.y[static_cast<size_t>(row)], 0};
}

void SolidAssembler::topTriangle(LatticePoint a, LatticePoint b, LatticePoint c) {
    // A triangle lies over kept cells alone, the one under its centroid
    // among them.
    const MeshColour* colour =
        field_.cellColour((a.row + b.row + c.row) / 3, (a.column + b.column + c.column) / 3);
    out_.triangle(topPoint(a), topPoint(b), topPoint(c), colour);
    wallIfOnEdge(a, b, colour);
    wallIfOnEdge(b, c, colour);
    wallIfOnEdge(c, a, colour);
}

void SolidAssembler::wallIfOnEdge(LatticePoint from, LatticePoint to, const MeshColour* colour) {
    // The kept cells lie on the left of a counter-clockwise side; the cell
    // on its right, next to the side's first unit, says whether the side is
    // on their edge. A side across cells (a diagonal) never is.
    LatticePoint outside;
    if (from.row == to.row)
        outside = {to.column > from.column ? from.row - 1 : from.row, std::min(from.column, to.column)};
    else if (from.column == to.column)
        outside = {std::min(from.row, to.row), to.row > from.row ? from.column : from.column - 1};
    else
        return;
    if (field_.cellKept(outside.row, outside.column)) return;
    const Point3f toTop = topPoint(to);
    out_.triangle(toTop, topPoint(from), bottomPoint(from.row, from.column), colour);
    if (from.row == to.row) {
        out_.triangle(toTop, bottomPoint(from.row, from.column), bottomPoint(to.row, to.column), colour);
        auto& ends = wallEnds_[static_cast<size_t>(from.row)];
        ends.push_back(from.column);
        ends.push_back(to.column);
        return;
    }
    // Along a left or right edge the bottom has a point on every row, where
    // each strip's run ends: the wall's foot takes them all, fanned from the
    // top's far end.
    const int32_t step = to.row > from.row ? 1 : -1;
    for (int32_t row = from.row; row != to.row; row += step)
        out_.triangle(toTop, bottomPoint(row, from.column), bottomPoint(row + step, from.column), colour);
}

std::vector<int32_t> SolidAssembler::bottomChain(int32_t line) const {
    std::vector<int32_t> chain = wallEnds_[static_cast<size_t>(line)];
    for (int32_t row : {line - 1, line}) {
        if (row < 0 || row >= field_.cellRows()) continue;
        for (int32_t c = 0; c < field_.cellColumns(); ++c) {
            const bool kept = field_.cellKept(row, c);
            if (kept && !field_.cellKept(row, c - 1)) chain.push_back(c);
            if (kept && !field_.cellKept(row, c + 1)) chain.push_back(c + 1);
        }
    }
    std::sort(chain.begin(), chain.end());
    chain.erase(std::unique(chain.begin(), chain.end()), chain.end());
    return chain;
}

void SolidAssembler::bottomStrip(int32_t row, const std::vector<int32_t>& front, const std::vector<int32_t>& back) {
    for (int32_t c = 0; c < field_.cellColumns(); ++c) {
        if (!field_.cellKept(row, c) || field_.cellKept(row, c - 1)) continue;
        int32_t end = c + 1;
        while (field_.cellKept(row, end)) ++end;
        // The zigzag between the run's two sides, seen from below
        // counter-clockwise, so facing down.
        auto f = std::lower_bound(front.begin(), front.end(), c);
        auto b = std::lower_bound(back.begin(), back.end(), c);
        while (*f != end || *b != end) {
            const bool alongFront = *b == end || (*f != end && *(f + 1) <= *(b + 1));
            if (alongFront) {
                out_.triangle(bottomPoint(row, *f), bottomPoint(row + 1, *b), bottomPoint(row, *(f + 1)), nullptr);
                ++f;
            } else {
                out_.triangle(bottomPoint(row, *f), bottomPoint(row + 1, *b), bottomPoint(row + 1, *(b + 1)), nullptr);
                ++b;
            }
        }
        c = end;
    }
}

void SolidAssembler::finish() {
    if (field_.cellRows() == 0) return;
    std::vector<int32_t> front = bottomChain(0);
    for (int32_t row = 0; row < field_.cellRows(); ++row) {
        std::vector<int32_t> back = bottomChain(row + 1);
        bottomStrip(row, front, back);
        front.swap(back);
    }
}
