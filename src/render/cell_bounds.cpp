#include "render/cell_bounds.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace {

// Far above the rounding of GL's float transform (a few parts in 2^24 of
// the largest coordinate), far below a pixel of any window.
constexpr double kSlack = 1e-5;

glm::dvec3 toDouble(const float* v) { return {v[0], v[1], v[2]}; }

}  // namespace

void Bounds::include(const float* point) {
    if (!(std::isfinite(point[0]) && std::isfinite(point[1]) && std::isfinite(point[2]))) {
        std::fill(lo, lo + 3, -kNone);
        std::fill(hi, hi + 3, kNone);
        return;
    }
    for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(lo[k], point[k]);
        hi[k] = std::max(hi[k], point[k]);
    }
}

void Bounds::include(const Bounds& other) {
    if (other.empty()) return;
    for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(lo[k], other.lo[k]);
        hi[k] = std::max(hi[k], other.hi[k]);
    }
}

bool mayReachViewVolume(const Bounds& box, const glm::dmat3& orientation) {
    if (box.empty()) return false;
    const glm::dvec3 lo = toDouble(box.lo), hi = toDouble(box.hi);
    if (!std::isfinite(lo.x + lo.y + lo.z + hi.x + hi.y + hi.z)) return true;
    const glm::dvec3 centre = (lo + hi) * 0.5;
    const glm::dvec3 half = (hi - lo) * 0.5;
    const glm::dmat3& m = orientation;  // m[i] is where model axis i points

    // How far GL's own rounding may move a turned point, on each axis.
    double largestElement = 0;
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) largestElement = std::max(largestElement, std::abs(m[i][k]));
    const glm::dvec3 reach = glm::max(glm::abs(lo), glm::abs(hi));
    const double slack = kSlack * (1 + 3 * largestElement * std::max({reach.x, reach.y, reach.z}));

    // The volume's own faces as separating planes: the box turned, then
    // boxed again along the eye axes.
    const glm::dvec3 eyeCentre = m * centre;
    for (int k = 0; k < 3; ++k) {
        double eyeHalf = 0;
        for (int i = 0; i < 3; ++i) eyeHalf += std::abs(m[i][k]) * half[i];
        if (std::abs(eyeCentre[k]) > eyeHalf + 1 + slack) return false;
    }
    // The box's own faces: a long thin row turned across the diagonal
    // leaves its eye-axis box overlapping the volume while the row itself
    // passes far from it.
    for (int i = 0; i < 3; ++i) {
        const glm::dvec3 axis = m[i];
        double boxRadius = 0;
        for (int j = 0; j < 3; ++j) boxRadius += half[j] * std::abs(glm::dot(axis, m[j]));
        const double volumeRadius = std::abs(axis.x) + std::abs(axis.y) + std::abs(axis.z);
        if (std::abs(glm::dot(axis, eyeCentre)) > boxRadius + (1 + slack) * volumeRadius) return false;
    }
    return true;
}
