#include "render/relief_frame.h"

#include <GL/gl.h>

#include "grid/usable_cores.h"

#include "render/cell_drawing.h"
#include "render/cell_geometry.h"
#include "render/frame_walk.h"
#include "render/height_colours.h"
#include "render/map_view.h"

namespace {

// drawRow(row, under) loads the orientation `under` itself when it sends
// anything, so that a row with nothing to send makes no GL call. In the
// picture view each row is drawn under the orientation as the rows before
// it turned it; in the map view every row is drawn under the one matrix,
// turned once after the frame.
//
// seenRows, when given, gets the matrix each row is drawn under.
template <typename DrawRow>
void walkFrame(const ReliefView& view, const FrameWalk& walk, Orientation& orientation, DrawRow drawRow,
               std::vector<glm::dmat3>* seenRows = nullptr) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    if (drawsAsMap(view.mode)) {
        const Orientation seen(seenInMapView(orientation.matrix()));
        if (seenRows) seenRows->assign(static_cast<size_t>(walk.rows), seen.matrix());
        for (int32_t row = 0; row < walk.rows; ++row) drawRow(row, seen);
        orientation.turn(mapFrameTurn(view));
        orientation.reorthonormalise();
        Orientation(seenInMapView(orientation.matrix())).load();
        return;
    }
    const glm::dmat3 turn = rowTurn(view.spinX, view.spinY, view.spinZ);
    for (int32_t row = 0; row < walk.rows; ++row) {
        if (seenRows) seenRows->push_back(orientation.matrix());
        drawRow(row, orientation);
        orientation.turn(turn);
    }
    orientation.reorthonormalise();
    orientation.load();
}

void drawCellByCell(const ReliefView& view, const FrameWalk& walk, Orientation& orientation,
                    std::vector<glm::dmat3>* seenRows = nullptr) {
    const HeightColours colours(view);
    const PixelGrid& heights = heightSource(view);
    const int32_t s = view.step;
    walkFrame(view, walk, orientation, [&](int32_t row, const Orientation& under) {
        under.load();
        if (row >= walk.drawnRows) return;
        const int32_t r = row * s;
        const std::vector<double> shades = rowShades(view, heights, r, walk.drawnColumns);
        for (int32_t column = 0; column < walk.drawnColumns; ++column) {
            const int32_t c = column * s;
            const CellColour colour = cellColour(colours.cellSample(r, c), shades[static_cast<size_t>(column)]);
            glColor3f(colour.r, colour.g, colour.b);
            if (view.wireframe)
                drawWireCell(view, heights, r, c);
            else
                drawFilledCell(view, heights, r, c);
        }
    }, seenRows);
}

// The frame drawn while the arrays of a view are built on workers and none
// are there to draw: the finest level of the view's pyramids whose arrays
// are built in place, or nothing where it has no level that small.
void drawStandIn(const ReliefView& view, Orientation& orientation, CellCache& standIn, Culling culling) {
    int32_t level = 0;
    auto pointsAt = [&](int32_t k) {
        const FrameWalk walk = frameWalkOf(levelView(view, k));
        return double(walk.drawnRows + 1) * double(walk.drawnColumns + 1);
    };
    while (level + 1 < mapLevels(view) && pointsAt(level) >= kPointsBuiltInPlace) ++level;
    const ReliefView coarse = levelView(view, level);
    const FrameWalk walk = frameWalkOf(coarse);
    if (pointsAt(level) >= kPointsBuiltInPlace || !standIn.update(coarse, walk, 0, coarse.mode)) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    standIn.beginRows();
    walkFrame(coarse, walk, orientation,
              [&](int32_t row, const Orientation& under) { standIn.drawRow(row, under, culling); });
    standIn.endRows();
}

void drawFrame(const ReliefView& view, Orientation& orientation, CellCache& cells, LayerCache* layers,
               Culling culling) {
    const int32_t level = drawnLevel(view, orientation);
    const ReliefView drawn = drawsAsMap(view.mode) ? levelView(view, level) : view;
    const FrameWalk walk = frameWalkOf(drawn);
    const bool withLayers = layers && view.layers && view.layersShown;
    std::vector<glm::dmat3> seenRows;
    std::vector<glm::dmat3>* seen = withLayers ? &seenRows : nullptr;
    // The arrays cost about six times the grid; a picture whose arrays are
    // over the memory budget, or do not fit, is still shown, if slowly, cell
    // by cell. The grids the drawn view leaves out, such as the picture a
    // coarser level was made from, count in that budget as well.
    const bool cached = cells.update(drawn, walk, gridBytes(view) + pyramidBytes(view) - gridBytes(drawn), drawn.mode);
    if (!cached && cells.building()) {
        drawStandIn(view, orientation, cells.standIn(), culling);
    } else if (!cached) {
        ReliefView lit = drawn;
        lit.daylightField = cells.daylightField();
        drawCellByCell(lit, walk, orientation, seen);
    } else {
        // While the arrays for a new view are built, those there are are
        // drawn as their own view walked them, without the layers, which
        // follow the new view.
        ReliefView shown = drawn;
        shown.mode = cells.shownMode();
        cells.beginRows();
        walkFrame(
            shown, cells.shownWalk(), orientation,
            [&](int32_t row, const Orientation& under) { cells.drawRow(row, under, culling); }, seen);
        cells.endRows();
    }
    if (withLayers && (!cached ? !cells.building() : cells.showsLastUpdated()))
        layers->draw(*view.layers, drawn, walk, level, level > 0 ? kMapLeastSpacing : 0, seenRows);
    else if (layers)
        layers->clearLabels();
}

}  // namespace

int32_t drawnLevel(const ReliefView& view, const Orientation& orientation) {
    if (!drawsAsMap(view.mode)) return 0;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    return detailLevel(view.cellsPerUnit, seenInMapView(orientation.matrix()), viewport[2], viewport[3],
                       mapLevels(view), view.rowSpacing);
}

void renderFrame(const ReliefView& view, Orientation& orientation, CellCache& cells, Culling culling) {
    drawFrame(view, orientation, cells, nullptr, culling);
}

void renderFrame(const ReliefView& view, Orientation& orientation, CellCache& cells, LayerCache& layers,
                 Culling culling) {
    drawFrame(view, orientation, cells, &layers, culling);
}

void renderFrameCellByCell(const ReliefView& view, Orientation& orientation) {
    const int32_t level = drawnLevel(view, orientation);
    ReliefView drawn = drawsAsMap(view.mode) ? levelView(view, level) : view;
    DaylightCache daylight;
    drawn.daylightField = daylight.update(drawn, usableCores());
    drawCellByCell(drawn, frameWalkOf(drawn), orientation);
}
