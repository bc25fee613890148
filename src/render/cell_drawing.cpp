#include "render/cell_drawing.h"

#include <GL/gl.h>

#include "render/cell_geometry.h"

namespace {

bool cellFitsHeightGrid(const PixelGrid* heightGrid, int32_t r, int32_t c, int32_t s) {
    return !heightGrid || (r <= heightGrid->height - s - 1 && c <= heightGrid->width - s - 1);
}

template <size_t N>
void drawCell(GLenum mode, const std::array<Corner, N>& corners, const CellSource& view, int32_t r, int32_t c,
              const PixelGrid* heightGrid) {
    const int32_t s = view.step;
    if (!cellFitsHeightGrid(heightGrid, r, c, s)) return;
    const PixelGrid& heights = heightGrid ? *heightGrid : *view.primaryGrid;
    if (!drawsNoData(view) && !cellHasHeights(heights, r, c, s)) return;
    glBegin(mode);
    for (Corner corner : corners) {
        const CornerOffset offset = offsetOf(corner);
        cellVertex(view, heights, r + offset.rows * s, c + offset.columns * s);
    }
    glEnd();
}

}  // namespace

void cellVertex(const CellSource& view, const PixelGrid& heights, int32_t i, int32_t j) {
    const glm::dvec3 p = pointPosition(view, heights, i, j);
    glVertex3d(p.x, p.y, p.z);
}

void drawFilledCell(const CellSource& view, int32_t r, int32_t c, const PixelGrid* heightGrid) {
    drawCell(GL_TRIANGLES, kFilledCellCorners, view, r, c, heightGrid);
}

void drawWireCell(const CellSource& view, int32_t r, int32_t c, const PixelGrid* heightGrid) {
    drawCell(GL_LINES, kWireCellCorners, view, r, c, heightGrid);
}
