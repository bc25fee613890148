#pragma once

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

// Degrees the relief turns for each pixel the pointer moves in a turning
// drag, whatever the window's size: a drag across the 640-pixel window turns
// it 320 degrees.
constexpr double kDragDegreesPerPixel = 0.5;

// The turn about the screen's axes for a pointer motion of dx, dy window
// pixels (y down, as GLUT gives them), to be multiplied in on the left of
// the orientation: kDragDegreesPerPixel times the length of the motion,
// about the screen axis square to it, so that horizontal motion turns about
// the screen's vertical axis and vertical motion about its horizontal axis.
// The side of the relief that faces the viewer moves with the pointer.
glm::dmat3 dragTurn(int dx, int dy);

// How far to move the centre, in grid columns (x) and rows (y), for a pointer
// motion of dx, dy pixels in a width x height window, so that the picture
// follows the pointer: the relief slides in its own plane and every point of
// it moves on screen with the pointer, at any zoom and attitude. orientation
// is the model-view matrix, cellsPerUnit the zoom. Face on, at the start zoom
// of 128 in a 640-pixel window, that is 0.4 cells a pixel. Where the picture
// is seen less than about 6 degrees from edge on, the slide across the line
// its plane makes on the screen is capped near ten times its face-on rate
// instead of throwing the picture out of sight; along that line the picture
// still follows.
glm::dvec2 panShift(const glm::dmat3& orientation, double cellsPerUnit, int dx, int dy, int width, int height);
