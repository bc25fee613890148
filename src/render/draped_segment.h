#pragma once

#include <glm/mat3x3.hpp>

#include "render/relief_view.h"

// A point of the grid as the frame counts it: column j, row i from the
// bottom.
struct GridSpot {
    double column = 0;
    double row = 0;
};

// Draws over the frame just drawn from view (the orientation being
// frameStart when it began), into its depth: the marked points a and b and
// the segment between them, draped over the relief as the frame drew it
// (every point under the matrix of its row, at the height of the whole
// grid there, bilinear between its points, broken over points without
// data), a little nearer than the surface so that it shows on it and the
// relief in front of it hides it. Bright magenta on a black edge, which
// reads on the picture's colours and on every ramp. Leaves the GL state as
// it found it.
void drawDrapedSegment(const ReliefView& view, const glm::dmat3& frameStart, const GridSpot& a, const GridSpot& b);
