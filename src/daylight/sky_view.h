#pragma once

#include "daylight/ground_lines.h"
#include "grid/pixel_grid.h"

// The share of the sky each point of a grid sees, its sky-view factor:
//     1 - (1 / n) sum_d sin h_d
// over n directions spread evenly from the grid's top, h_d the elevation of
// the point's horizon that way out to radius (ground units, points at most
// that far counting), taken as 0 where the horizon lies below the point's
// level. Open flat ground sees the whole sky, exactly 1; the floor of a
// valley sees less than its rims.
//
// The horizon is found exactly, over every point out to the radius, along
// each line of the grid in the direction (daylight/ground_lines.h): the
// line is cut into lengths of one radius, and a point's horizon is the
// higher of two tangents, to the upper convex hull of the points before it
// in its own length (built as they come, as the classic horizon sweep
// does) and to that of the points of the length before within the radius
// (built backwards as the point moves back, the tangent found by
// bisection). Each line serves a direction and its opposite.
//
// Writes sky[index] for every point; a point without a height gets 1, and
// casts no horizon. directions is even. The lines are shared out to up to
// `threads` threads; the factors are the same for any number.
void skyView(const PixelGrid& heights, const GroundProportions& ground, double radius, int directions, float* sky,
             unsigned threads);
