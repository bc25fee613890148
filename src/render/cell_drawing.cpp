#include "render/cell_drawing.h"

#include <GL/gl.h>

namespace {

bool cellFitsHeightGrid(const PixelGrid* heightGrid, int32_t r, int32_t c, int32_t s) {
    return !heightGrid || (r <= heightGrid->height - s - 1 && c <= heightGrid->width - s - 1);
}

const PixelGrid& heightSource(const ViewState& view, const PixelGrid* heightGrid) {
    return heightGrid ? *heightGrid : *view.primaryGrid;
}

}  // namespace

glm::dvec3 pointPosition(const ViewState& view, const PixelGrid& heights, int32_t i, int32_t j) {
    const double x = (1 / view.cellsPerUnit) * (j - view.centerX);
    const double y = (1 / view.cellsPerUnit) * (i - view.centerY);
    const double z = (255 - heights.at(i, j).h) / (view.heightDivisor * view.cellsPerUnit);
    return {x, y, z};
}

CellColour cellColour(const Sample& firstCorner) {
    constexpr double kByteToUnit = 1.0 / 255;
    return {static_cast<float>(firstCorner.r * kByteToUnit), static_cast<float>(firstCorner.g * kByteToUnit),
            static_cast<float>(firstCorner.b * kByteToUnit)};
}

void cellVertex(const ViewState& view, const PixelGrid& heights, int32_t i, int32_t j) {
    const glm::dvec3 p = pointPosition(view, heights, i, j);
    glVertex3d(p.x, p.y, p.z);
}

void drawFilledCell(const ViewState& view, int32_t r, int32_t c, const PixelGrid* heightGrid) {
    const int32_t s = view.step;
    if (!cellFitsHeightGrid(heightGrid, r, c, s)) return;
    const PixelGrid& heights = heightSource(view, heightGrid);
    // Two triangles sharing the diagonal from C = (r, c + s) to B = (r + s, c).
    glBegin(GL_TRIANGLES);
    cellVertex(view, heights, r, c + s);
    cellVertex(view, heights, r, c);
    cellVertex(view, heights, r + s, c);
    cellVertex(view, heights, r, c + s);
    cellVertex(view, heights, r + s, c + s);
    cellVertex(view, heights, r + s, c);
    glEnd();
}

void drawWireCell(const ViewState& view, int32_t r, int32_t c, const PixelGrid* heightGrid) {
    const int32_t s = view.step;
    if (!cellFitsHeightGrid(heightGrid, r, c, s)) return;
    const PixelGrid& heights = heightSource(view, heightGrid);
    // The four sides, AB, AC, BD, DC, then the same diagonal CB as a filled cell.
    glBegin(GL_LINES);
    cellVertex(view, heights, r, c);
    cellVertex(view, heights, r + s, c);
    cellVertex(view, heights, r, c);
    cellVertex(view, heights, r, c + s);
    cellVertex(view, heights, r + s, c);
    cellVertex(view, heights, r + s, c + s);
    cellVertex(view, heights, r + s, c + s);
    cellVertex(view, heights, r, c + s);
    cellVertex(view, heights, r, c + s);
    cellVertex(view, heights, r + s, c);
    glEnd();
}
