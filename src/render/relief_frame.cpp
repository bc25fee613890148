#include "render/relief_frame.h"

#include <GL/gl.h>

#include "render/cell_drawing.h"
#include "render/cell_geometry.h"
#include "render/frame_walk.h"
#include "render/height_colours.h"

namespace {

// drawRow loads the orientation itself when it sends anything, so that a
// row with nothing to send makes no GL call.
template <typename DrawRow>
void walkFrame(const ReliefView& view, Orientation& orientation, DrawRow drawRow) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    const glm::dmat3 turn = rowTurn(view.spinX, view.spinY, view.spinZ);
    const int32_t rows = frameWalkOf(view).rows;
    for (int32_t row = 0; row < rows; ++row) {
        drawRow(row);
        orientation.turn(turn);
    }
    orientation.reorthonormalise();
    orientation.load();
}

}  // namespace

void renderFrame(const ReliefView& view, Orientation& orientation, CellCache& cells, Culling culling) {
    // The arrays cost about six times the grid; a picture whose arrays are
    // over the memory budget, or do not fit, is still shown, if slowly, cell
    // by cell.
    if (!cells.update(view)) {
        renderFrameCellByCell(view, orientation);
        return;
    }
    cells.beginRows();
    walkFrame(view, orientation, [&](int32_t row) { cells.drawRow(row, orientation, culling); });
    cells.endRows();
}

void renderFrameCellByCell(const ReliefView& view, Orientation& orientation) {
    const HeightColours colours(view);
    const PixelGrid& heights = heightSource(view);
    const int32_t s = view.step;
    const FrameWalk walk = frameWalkOf(view);
    const bool drawCells = view.heightDivisor != 0;
    walkFrame(view, orientation, [&](int32_t row) {
        orientation.load();
        const int32_t r = row * s;
        const std::vector<double> shades = rowShades(view, heights, r, drawCells ? walk.columns : 0);
        for (int32_t column = 0; drawCells && column < walk.columns; ++column) {
            const int32_t c = column * s;
            const CellColour colour = cellColour(colours.cellSample(r, c), shades[column]);
            glColor3f(colour.r, colour.g, colour.b);
            if (view.wireframe)
                drawWireCell(view, r, c, view.heightGrid);
            else
                drawFilledCell(view, r, c, view.heightGrid);
        }
    });
}
