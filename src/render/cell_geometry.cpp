#include "render/cell_geometry.h"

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
