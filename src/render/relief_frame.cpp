#include "render/relief_frame.h"

#include <GL/gl.h>

#include "render/cell_drawing.h"

void renderFrame(ViewState& view) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);

    const PixelGrid& grid = *view.primaryGrid;
    const int32_t s = view.step;
    const int32_t columnLimit = grid.paddedWidth - grid.width % 4 - s;
    const bool drawCells = view.heightDivisor != 0;
    constexpr double kByteToUnit = 1.0 / 255;
    for (int32_t r = 0; r < grid.height - s; r += s) {
        for (int32_t c = 0; drawCells && c < columnLimit; c += s) {
            const Sample& colour = grid.at(r, c);
            glColor3f(static_cast<float>(colour.r * kByteToUnit), static_cast<float>(colour.g * kByteToUnit),
                      static_cast<float>(colour.b * kByteToUnit));
            if (view.wireframe)
                drawWireCell(view, r, c, view.heightGrid);
            else
                drawFilledCell(view, r, c, view.heightGrid);
        }
        glRotated(view.spinX, 1, 0, 0);
        glRotated(view.spinY, 0, 1, 0);
        glRotated(view.spinZ, 0, 0, 1);
    }
    view.agx += view.spinX;
}
