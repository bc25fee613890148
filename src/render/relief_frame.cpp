#include "render/relief_frame.h"

#include <GL/gl.h>

#include "render/cell_drawing.h"
#include "render/cell_geometry.h"
#include "render/frame_walk.h"

namespace {

// drawRow loads the orientation itself when it sends anything, so that a
// row with nothing to send makes no GL call.
template <typename DrawRow>
void walkFrame(const ReliefView& view, const FrameWalk& walk, Orientation& orientation, DrawRow drawRow) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    const glm::dmat3 turn = rowTurn(view.spinX, view.spinY, view.spinZ);
    for (int32_t row = 0; row < walk.rows; ++row) {
        drawRow(row);
        orientation.turn(turn);
    }
    orientation.reorthonormalise();
    orientation.load();
}

void drawCellByCell(const ReliefView& view, const FrameWalk& walk, Orientation& orientation) {
    const PixelGrid& grid = *view.primaryGrid;
    const PixelGrid& heights = heightSource(view);
    const int32_t s = view.step;
    walkFrame(view, walk, orientation, [&](int32_t row) {
        orientation.load();
        if (row >= walk.drawnRows) return;
        const int32_t r = row * s;
        const std::vector<double> shades = rowShades(view, heights, r, walk.drawnColumns);
        for (int32_t column = 0; column < walk.drawnColumns; ++column) {
            const int32_t c = column * s;
            const CellColour colour = cellColour(grid.at(r, c), shades[static_cast<size_t>(column)]);
            glColor3f(colour.r, colour.g, colour.b);
            if (view.wireframe)
                drawWireCell(view, heights, r, c);
            else
                drawFilledCell(view, heights, r, c);
        }
    });
}

}  // namespace

void renderFrame(const ReliefView& view, Orientation& orientation, CellCache& cells, Culling culling) {
    const FrameWalk walk = frameWalkOf(view);
    // The arrays cost about six times the grid; a picture whose arrays are
    // over the memory budget, or do not fit, is still shown, if slowly, cell
    // by cell.
    if (!cells.update(view, walk)) {
        drawCellByCell(view, walk, orientation);
        return;
    }
    cells.beginRows();
    walkFrame(view, walk, orientation, [&](int32_t row) { cells.drawRow(row, orientation, culling); });
    cells.endRows();
}

void renderFrameCellByCell(const ReliefView& view, Orientation& orientation) {
    drawCellByCell(view, frameWalkOf(view), orientation);
}
