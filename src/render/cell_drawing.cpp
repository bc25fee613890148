/*
 * Sends one cell at a time in OpenGL immediate mode. Filled and wire cells share one template and
 * differ only in the primitive mode and the corner table they pass; each corner becomes a grid
 * point and then a vertex at its pointPosition.
 */
#include "render/cell_drawing.h"

#include <GL/gl.h>

#include "render/cell_geometry.h"

namespace {

template <size_t N>
void drawCell(GLenum mode, const std::array<Corner, N>& corners, const CellSource& source, const PixelGrid& heights,
              int32_t r, int32_t c) {
    const int32_t s = source.step;
    // Decided before glBegin, so a skipped cell makes no GL call.
    if (!drawsNoData(source) && !cellHasHeights(heights, r, c, s)) return;
    glBegin(mode);
    for (Corner corner : corners) {
        const CornerOffset offset = offsetOf(corner);
        cellVertex(source, heights, r + offset.rows * s, c + offset.columns * s);
    }
    glEnd();
}

}  // namespace

void cellVertex(const CellSource& source, const PixelGrid& heights, int32_t i, int32_t j) {
    const glm::dvec3 p = pointPosition(source, heights, i, j);
    glVertex3d(p.x, p.y, p.z);
}

void drawFilledCell(const CellSource& source, const PixelGrid& heights, int32_t r, int32_t c) {
    drawCell(GL_TRIANGLES, kFilledCellCorners, source, heights, r, c);
}

void drawWireCell(const CellSource& source, const PixelGrid& heights, int32_t r, int32_t c) {
    drawCell(GL_LINES, kWireCellCorners, source, heights, r, c);
}
