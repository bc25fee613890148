#include "render/cell_geometry.h"

#include <cmath>

glm::dvec3 pointPosition(const ReliefView& view, const PixelGrid& heights, int32_t i, int32_t j) {
    const double x = (1 / view.cellsPerUnit) * (j - view.centerX);
    const double y = (1 / view.cellsPerUnit) * (i - view.centerY);
    const double z = (255 - heights.heightAt(i, j)) / (view.heightDivisor * view.cellsPerUnit);
    return {x, y, z};
}

CellColour cellColour(const Sample& firstCorner) {
    constexpr double kByteToUnit = 1.0 / 255;
    return {static_cast<float>(firstCorner.r * kByteToUnit), static_cast<float>(firstCorner.g * kByteToUnit),
            static_cast<float>(firstCorner.b * kByteToUnit)};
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
