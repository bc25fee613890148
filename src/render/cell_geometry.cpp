#include "render/cell_geometry.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "render/frame_walk.h"

glm::dvec3 pointPosition(const CellSource& view, const PixelGrid& heights, int32_t i, int32_t j) {
    const double x = (1 / view.cellsPerUnit) * (j - view.centerX);
    const double y = (1 / view.cellsPerUnit) * (i - view.centerY);
    double height = heights.heightAt(i, j);
    // Where a ramp colours points without data, they lie at the lowest level.
    if (std::isnan(height) && drawsNoData(view)) height = 0;
    const double z = (255 - height) / (view.heightDivisor * view.cellsPerUnit);
    return {x, y, z};
}

CellColour cellColour(const Sample& firstCorner, double shade) {
    constexpr double kByteToUnit = 1.0 / 255;
    // A shade of 1 would give the same channels below, only slower, and most
    // cells of most views are drawn unshaded.
    if (shade == 1)
        return {static_cast<float>(firstCorner.r * kByteToUnit), static_cast<float>(firstCorner.g * kByteToUnit),
                static_cast<float>(firstCorner.b * kByteToUnit)};
    const auto channel = [&](uint8_t value) {
        return static_cast<float>(std::min(value * shade, 255.0) * kByteToUnit);
    };
    return {channel(firstCorner.r), channel(firstCorner.g), channel(firstCorner.b)};
}

double shadeOfNormal(const glm::dvec3& normal) { return shadeOfNormal(normal, rigOf(Light{})); }

std::vector<double> rowShades(const CellSource& view, const PixelGrid& heights, int32_t r, int32_t count) {
    std::vector<double> shades(static_cast<size_t>(std::max(count, 0)), 1.0);
    const int32_t s = view.step;
    const int32_t fitting = std::min(count, cellsAlong(heights.width, s));
    if (!view.shaded || cellsAlong(int64_t{heights.height} - r, s) == 0 || fitting <= 0) return shades;
    const LightRig rig = rigOf(view.light);
    // Corners A and B of a cell are corners C and D of the one before it.
    glm::dvec3 a = pointPosition(view, heights, r, 0);
    glm::dvec3 b = pointPosition(view, heights, r + s, 0);
    for (int32_t k = 0; k < fitting; ++k) {
        const int32_t far = (k + 1) * s;
        const glm::dvec3 c = pointPosition(view, heights, r, far);
        const glm::dvec3 d = pointPosition(view, heights, r + s, far);
        shades[static_cast<size_t>(k)] = shadeOfNormal(glm::cross(b - c, d - a), rig);
        a = c;
        b = d;
    }
    return shades;
}

bool cellHasHeights(const PixelGrid& heights, int32_t r, int32_t c, int32_t s) {
    // Pictures have a height everywhere.
    if (heights.fineHeights.empty()) return true;
    for (Corner corner : {Corner::A, Corner::B, Corner::C, Corner::D}) {
        const CornerOffset offset = offsetOf(corner);
        if (std::isnan(heights.heightAt(r + offset.rows * s, c + offset.columns * s))) return false;
    }
    return true;
}
