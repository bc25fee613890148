/*
 * Draws a picked segment and its two end points over a relief frame. seenAt takes a grid spot to
 * the visible volume through the matrix of its frame row, and drawDrapedSegment collects such
 * points along the segment and hands them to drawPasses. A NaN height travels through as a NaN z,
 * which breaks the line there.
 */
#include "render/draped_segment.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <GL/gl.h>

#include "grid/height_between.h"
#include "render/point_pick.h"

namespace {

// How much nearer than the surface the segment is drawn, in depth.
constexpr double kLift = 0.003;

// Where the frame shows a place, in the visible volume; NaN without a
// height.
glm::dvec3 seenAt(const ReliefView& view, const std::vector<glm::dmat3>& rows, const GridSpot& spot) {
    const double height = heightBetween(heightSource(view), spot.row, spot.column);
    const double cpu = view.cellsPerUnit;
    const glm::dvec3 model((spot.column - view.centerX) / cpu, view.rowSpacing * (spot.row - view.centerY) / cpu,
                           (255 - height) / (view.heightDivisor * cpu));
    glm::dvec3 seen = rows[frameRowOf(view, rows.size(), spot.row)] * model;
    // Taken off after the rotation, so the lift runs along the viewing depth whatever the tilt.
    seen.z -= kLift;
    return seen;
}

void drawPasses(const std::vector<glm::dvec3>& points, GLenum mode, float blackWidth, float colourWidth) {
    const float widths[] = {blackWidth, colourWidth};
    // The wider black pass goes first, and the narrower coloured one leaves its rim showing.
    for (int pass = 0; pass < 2; ++pass) {
        if (mode == GL_POINTS) glPointSize(widths[pass]);
        else glLineWidth(widths[pass]);
        if (pass == 0) glColor3f(0, 0, 0);
        else glColor3f(1, 0.2f, 1);
        glBegin(mode);
        for (const glm::dvec3& p : points) {
            // NaN ends the strip and starts another, so no line bridges the gap.
            if (std::isnan(p.z)) {
                glEnd();
                glBegin(mode);
                continue;
            }
            glVertex3d(p.x, p.y, p.z);
        }
        glEnd();
    }
}

}  // namespace

void drawDrapedSegment(const ReliefView& view, const glm::dmat3& frameStart, const GridSpot& a, const GridSpot& b) {
    if (view.heightDivisor == 0 || view.cellsPerUnit == 0) return;
    const std::vector<glm::dmat3> rows = frameRowMatrices(view, frameStart);
    const std::vector<glm::dvec3> ends{seenAt(view, rows, a), seenAt(view, rows, b)};
    std::vector<glm::dvec3> along;
    // About one sample a cell: 3 columns and 4 rows apart give 5 steps, 6 points. The minimum of 1
    // keeps k / steps defined when a and b coincide.
    const double steps = std::max(1.0, std::ceil(std::hypot(b.column - a.column, b.row - a.row)));
    for (double k = 0; k <= steps; ++k)
        along.push_back(
            seenAt(view, rows, {a.column + (b.column - a.column) * k / steps, a.row + (b.row - a.row) * k / steps}));
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_POINT_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    // The coloured pass meets the black one at equal depth, which GL_LESS would reject.
    glDepthFunc(GL_LEQUAL);
    drawPasses(along, GL_LINE_STRIP, 5, 2);
    drawPasses(ends, GL_POINTS, 10, 6);
    glPopMatrix();
    glPopAttrib();
}
