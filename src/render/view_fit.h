#pragma once

#include <glm/mat3x3.hpp>

#include "render/relief_view.h"

// Of the window's half-width, what a fitted picture leaves free on the
// side where it comes closest to the edge.
constexpr double kFitMargin = 0.05;

// Sets the zoom and the centre so that the whole relief, seen under the
// orientation (as the map view sees it, in the map view), fits in the
// visible volume with kFitMargin to spare: every point of the box around
// the primary grid's columns, rows and the heights that lie in it stands
// inside, and the box reaches the margin where it comes closest: the
// window's edge for the longer side on screen or, for a picture tall
// enough that its far end would leave the volume first, the volume's depth.
// The window shows -1..1 each way whatever its shape, so the fit does not
// depend on it. The heights' range is the one read with the levels of the
// grid they come from (GridPyramid::heights), where the view has them, so
// that a fit reads no height; without levels it reads them all. Seen edge
// on, where the centre cannot be set by the screen, the picture is centred
// on its middle. A picture of one point keeps the zoom it had.
void fitView(ReliefView& view, const glm::dmat3& orientation);
