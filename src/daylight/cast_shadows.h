#pragma once

#include <cstdint>

#include "daylight/ground_lines.h"
#include "grid/pixel_grid.h"

// Where a light casts shadows over a grid's heights: a point lies in shadow
// where any point between it and the light, along the light's azimuth,
// stands above the light's altitude as seen from it. The heights are taken
// at every point, in the ground's proportions.
//
// Along each line of the grid towards the light (daylight/ground_lines.h)
// the pass carries the height the shadows reach, the highest of the points
// behind less the altitude's drop over the distance since, so that each
// point costs the same whatever the distance to what shades it. Points
// without a height cast no shadow.
//
// Sets bit `bit` of lit[index] where the point of that index is lit and
// clears it where it is in shadow, the other bits untouched; lit holds a
// byte for every point of heights. A light at 90 degrees or above lights
// every point. The lines are shared out to up to `threads` threads; the bits
// are the same for any number.
void castShadows(const PixelGrid& heights, const GroundProportions& ground, double azimuth, double altitude, int bit,
                 uint8_t* lit, unsigned threads);
