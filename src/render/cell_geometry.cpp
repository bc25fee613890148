/*
 * Turns grid points into positions in drawing units and works out the colour and shade of the
 * cells between them. Drawn heights feed the positions, the positions of two neighbouring rows
 * feed the cell normals, and the normals, with daylight where it is given, become the factors that
 * cell colours are multiplied by. rowShades does this for one row on its own, while a caller that
 * keeps the previous row's positions can go to shadeCells directly.
 */
#include "render/cell_geometry.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "render/daylight_field.h"
#include "render/frame_walk.h"

double drawnHeight(const CellSource& view, const PixelGrid& heights, int32_t i, int32_t j) {
    double height = heights.heightAt(i, j);
    // Where a ramp colours points without data, they lie at the lowest level.
    if (std::isnan(height) && drawsNoData(view)) height = 0;
    // Comes after the step for missing data, so a point just set to 0 is still raised to a water
    // level above 0.
    if (view.water.shown) {
        // A point without data stays without: NaN is below nothing.
        const double level = heights.elevation.levelOf(view.water.level);
        if (height < level) return level;
    }
    return height;
}

glm::dvec3 pointPosition(const CellSource& view, const PixelGrid& heights, int32_t i, int32_t j) {
    const double x = (1 / view.cellsPerUnit) * (j - view.centerX);
    const double y = (1 / view.cellsPerUnit) * (view.rowSpacing * (i - view.centerY));
    // Height 255 lands on z = 0 and lower ground on larger z. With the starting divisors 16 and
    // 128, height 0 gives 255 / 2048, about 0.125. A NaN height makes z NaN.
    const double z = (255 - drawnHeight(view, heights, i, j)) / (view.heightDivisor * view.cellsPerUnit);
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
        // The clamp works on the 0..255 scale before narrowing: 240 at shade 1.25 is 300, held at
        // 255, and gives 1.
        return static_cast<float>(std::min(value * shade, 255.0) * kByteToUnit);
    };
    return {channel(firstCorner.r), channel(firstCorner.g), channel(firstCorner.b)};
}

double shadeOfNormal(const glm::dvec3& normal) { return shadeOfNormal(normal, rigOf(Light{})); }

int32_t shadedCellsOf(const CellSource& view, const PixelGrid& heights, int32_t r, int32_t count) {
    const int32_t s = view.step;
    if (!view.shaded || cellsAlong(int64_t{heights.height} - r, s) == 0) return 0;
    // The outer max turns a negative count into no cells.
    return std::max(std::min(count, cellsAlong(heights.width, s)), 0);
}

void shadeCells(const glm::dvec3* near, const glm::dvec3* far, int32_t cells, const LightRig& rig, double* shades,
                const DaylightRow* daylight) {
    // The normals go to the shading a piece of the row at a time, their
    // components side by side.
    constexpr int32_t kPiece = 256;
    // Fixed buffers keep the shading free of allocation however wide the row is: 600 cells go
    // through as 256, 256 and 88.
    double x[kPiece], y[kPiece], z[kPiece];
    double lit[4][kPiece], sky[kPiece];
    double* const litRows[4] = {lit[0], lit[1], lit[2], lit[3]};
    const CellDaylight cellDaylight{{lit[0], lit[1], lit[2], lit[3]}, sky};
    for (int32_t first = 0; first < cells; first += kPiece) {
        const int32_t count = std::min(kPiece, cells - first);
        for (int32_t k = 0; k < count; ++k) {
            const int32_t cell = first + k;
            // B - C crossed with D - A. Cell k reads index k + 1 of both rows, so near and far
            // must each hold cells + 1 points.
            const glm::dvec3 normal = glm::cross(far[cell] - near[cell + 1], far[cell + 1] - near[cell]);
            x[k] = normal.x;
            y[k] = normal.y;
            z[k] = normal.z;
        }
        // Daylight is fetched for the same piece as the normals, counted from cell first of the
        // row, so index k means the same cell in each buffer.
        if (daylight)
            cellDaylightOf(*daylight->field, daylight->lights, daylight->row, daylight->step, first, count, litRows, sky);
        shadeNormals(x, y, z, static_cast<size_t>(count), rig, shades + first, daylight ? &cellDaylight : nullptr);
    }
}

std::vector<double> rowShades(const CellSource& view, const PixelGrid& heights, int32_t r, int32_t count) {
    // Starting from 1 leaves the cells past the shaded ones with their own colour.
    std::vector<double> shades(static_cast<size_t>(std::max(count, 0)), 1.0);
    const int32_t cells = shadedCellsOf(view, heights, r, count);
    if (cells == 0) return shades;
    // One more point than cells, for the right-hand corners of the last one.
    std::vector<glm::dvec3> near(static_cast<size_t>(cells) + 1);
    std::vector<glm::dvec3> far(near.size());
    for (int32_t k = 0; k <= cells; ++k) {
        near[static_cast<size_t>(k)] = pointPosition(view, heights, r, k * view.step);
        far[static_cast<size_t>(k)] = pointPosition(view, heights, r + view.step, k * view.step);
    }
    const DaylightRow daylight{view.daylightField, lightCount(view.light), r, view.step};
    shadeCells(near.data(), far.data(), cells, rigOf(view.light), shades.data(),
               view.daylightField ? &daylight : nullptr);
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
