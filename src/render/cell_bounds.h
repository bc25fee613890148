#pragma once

#include <cstdint>
#include <limits>

#include <glm/mat3x3.hpp>

// An axis-aligned box around cell points in drawing units, as the float
// positions GL is given. A box that has taken in no point is empty. A point
// with a coordinate that is not finite makes the box unbounded on every
// axis, so that what GL would make of such a point is never culled; no
// coordinate of a box is ever NaN.
struct Bounds {
    float lo[3] = {kNone, kNone, kNone};
    float hi[3] = {-kNone, -kNone, -kNone};

    // Where an empty box starts, and how far an unbounded one reaches.
    static constexpr float kNone = std::numeric_limits<float>::infinity();

    void include(const float* point);
    void include(const Bounds& other);
    bool empty() const { return !(lo[0] <= hi[0]); }
};

// Whether anything inside the box can reach the visible volume, -1..1 on
// each axis once turned by the orientation (the projection is the
// identity). Conservative: GL turns float positions by a float copy of the
// orientation, and what that rounding can move a point by is allowed for,
// so a box that reaches into the volume by any amount, or only touches it,
// is always kept.
bool mayReachViewVolume(const Bounds& box, const glm::dmat3& orientation);

// A stretch of cells in one row, firstCell up to but not including
// endCell, with the bounds of all their corner points. Runs of a row are in
// order and never overlap, but need not cover the whole row.
struct CellRun {
    int32_t firstCell = 0;
    int32_t endCell = 0;
    Bounds bounds;
};
