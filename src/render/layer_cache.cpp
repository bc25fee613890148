/*
 * Keeps vector layers draped over the relief between frames, draws them row by row and works out
 * where their names go. The draped vertices stay in grid units, so a new orientation changes only
 * the matrices from layerMatrix, while a changed key drapes again. Names are placed through the
 * same matrices as the dots, which keeps the two together.
 */
#include "render/layer_cache.h"

#include <algorithm>
#include <cmath>

#include <GL/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "render/same_fields.h"

// Applied right to left: grid to drawing units, then the rotation, then the lift along the viewing
// depth. With cellsPerUnit 100 and centerX 50, column 150 comes to x = 1 before the rotation. Both
// cellsPerUnit and heightDivisor must be nonzero, which draw checks before calling.
glm::dmat4 layerMatrix(const CellSource& drawn, const glm::dmat3& seen, double lift) {
    // Column, row and height to drawing units, as pointPosition places the
    // cells' corners.
    const double unit = 1 / drawn.cellsPerUnit;
    const double depth = 1 / (drawn.heightDivisor * drawn.cellsPerUnit);
    glm::dmat4 toDrawing(1.0);
    toDrawing[0][0] = unit;
    toDrawing[1][1] = drawn.rowSpacing * unit;
    toDrawing[2][2] = -depth;
    toDrawing[3] = glm::dvec4(-drawn.centerX * unit, -drawn.centerY * drawn.rowSpacing * unit, 255 * depth, 1);
    glm::dmat4 lifted(1.0);
    lifted[3][2] = -lift;
    return lifted * glm::dmat4(seen) * toDrawing;
}

void LayerCache::draw(const std::vector<VectorLayer>& layers, const CellSource& drawn, const FrameWalk& walk,
                      int32_t level, double leastSpacing, const std::vector<glm::dmat3>& seenRows,
                      const LayerStyle* style) {
    // The style and seenRows are left out because they are applied while drawing and do not alter
    // the draped vertices.
    const Key key{&layers,       drawn.primaryGrid, drawn.heightGrid, drawn.primaryGeneration, drawn.step,
                  drawsNoData(drawn), level,        walk.drawnRows,   walk.drawnColumns, drawn.water, leastSpacing};
    if (!built_ || !sameFields(key, key_)) {
        key_ = key;
        draped_ = DrapedLayers{};
        draped_ = drapeLayers(layers, drawn, walk, level, leastSpacing);
        built_ = true;
    }
    // Cleared before the early returns, so a frame that draws nothing keeps no names from the last
    // one.
    labels_.clear();
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (draped_.layers == 0 || viewport[2] <= 0 || viewport[3] <= 0) return;
    // The visible volume is 2 units across the viewport, so 4 pixels on a shorter side of 800 make
    // a lift of 0.01.
    const double lift = kLayerLiftPixels * 2 / std::min(viewport[2], viewport[3]);
    glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT | GL_POINT_BIT | GL_ENABLE_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // An enabled colour array would override the glColor3ub of each run.
    glDisableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glLineWidth(kLayerLineWidth);
    glPointSize(kLayerDotSize);
    const auto rows = std::min<size_t>(static_cast<size_t>(draped_.rows), seenRows.size());
    // Runs lie row by row, layer within row: with 3 layers, row 2 and layer 1 use run 7. The row's
    // matrix is loaded at its first run that is not empty and shared by its lines and dots through
    // `loaded`, so a row without pieces loads none.
    const auto drawRuns = [&](size_t row, GLenum mode, const std::vector<float>& vertices,
                              const std::vector<uint32_t>& runs, bool& loaded) {
        for (size_t l = 0; l < draped_.layers; ++l) {
            const size_t k = row * draped_.layers + l;
            if (runs[k + 1] == runs[k]) continue;
            if (!loaded) {
                glLoadMatrixd(glm::value_ptr(layerMatrix(drawn, seenRows[row], lift)));
                loaded = true;
            }
            const LayerColour colour = style ? style->colours[l] : layerColour(l);
            glColor3ub(colour.r, colour.g, colour.b);
            if (style) glLineWidth(style->widths[l]);
            glVertexPointer(3, GL_FLOAT, 0, vertices.data());
            glDrawArrays(mode, static_cast<GLint>(runs[k]), static_cast<GLsizei>(runs[k + 1] - runs[k]));
        }
    };
    if (drawn.heightDivisor != 0 && drawn.cellsPerUnit != 0)
        for (size_t row = 0; row < rows; ++row) {
            bool loaded = false;
            drawRuns(row, GL_LINES, draped_.lineVertices, draped_.lineRuns, loaded);
            drawRuns(row, GL_POINTS, draped_.dotVertices, draped_.dotRuns, loaded);
        }
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
    // Tested again here because the GL state pushed above has to be popped before returning.
    if (drawn.heightDivisor == 0 || drawn.cellsPerUnit == 0) return;
    for (const DrapedPlace& place : draped_.places) {
        if (static_cast<size_t>(place.row) >= rows) continue;
        const glm::dvec4 seen = layerMatrix(drawn, seenRows[static_cast<size_t>(place.row)], lift) *
                                glm::dvec4(place.at[0], place.at[1], place.at[2], 1);
        // The negated form also drops a place whose position comes out NaN.
        if (!(std::abs(seen.x) <= 1 && std::abs(seen.y) <= 1 && std::abs(seen.z) <= 1)) continue;
        LabelAnchor anchor;
        // From -1..1 to window pixels: x = 0.5 in a viewport 800 wide starting at 0 gives 600, and
        // the gap makes it 606.
        anchor.x = viewport[0] + static_cast<int>(std::lround((seen.x + 1) * 0.5 * viewport[2])) + kLabelGap;
        anchor.y = viewport[1] + static_cast<int>(std::lround((seen.y + 1) * 0.5 * viewport[3]));
        anchor.layer = place.layer;
        // Points at the string inside the caller's layers, so they must outlive the labels.
        anchor.name = place.name;
        if (!place.name->empty()) labels_.push_back(anchor);
    }
}
