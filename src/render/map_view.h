#pragma once

#include <cstddef>
#include <cstdint>

#include <glm/mat3x3.hpp>

#include "render/relief_view.h"

// The map view draws the relief as one rigid body: every row under the same
// orientation, so that neighbouring rows share their edges exactly and the
// surface is watertight, turned once after the frame rather than after each
// row. It draws the level of the grids' pyramids whose cells cover about a
// pixel, so that a big raster costs what the window can show.

// A spin is degrees a row in the picture view; in the map view it turns the
// model this many times as far once a frame, so that a press of a spin key
// turns a map about as fast as the bundled 200-row picture turns.
constexpr double kMapSpinPerFrame = 200;

// The map view squeezes depth to a quarter before the visible volume clips
// it: a fitted map seen at the start-up tilt, or turned any way, then stays
// clear of the volume's near and far faces, which would cut a tall picture
// first.
constexpr double kMapDepthScale = 0.25;

// What GL's model-view matrix is in the map view for an orientation.
glm::dmat3 seenInMapView(const glm::dmat3& orientation);

// The turn once a frame in the map view.
glm::dmat3 mapFrameTurn(const ReliefView& view);

// How many levels a frame can choose from: those every grid of the view
// has, or 1 without pyramids.
int32_t mapLevels(const ReliefView& view);

// The bytes the levels of the view's pyramids hold.
size_t pyramidBytes(const ReliefView& view);

// The level to draw for a zoom, a matrix as seen (seenInMapView) and a
// viewport of width x height pixels: the finest of the levels whose cells
// cover at least one pixel, or the coarsest when none does. A cell's pixel
// is the square root of its area on screen, which the tilt shrinks and
// rowSpacing stretches.
int32_t detailLevel(double cellsPerUnit, const glm::dmat3& seen, int width, int height, int32_t levels,
                    double rowSpacing);

// The view that draws level k of the view's grids in the place of the whole
// ones: zoom, centre and height divisor scaled so that every point stands
// where the middle of its block does, and step the least stride at that
// level that covers view.step samples. Level 0 is the view itself. The
// result has no pyramids.
ReliefView levelView(const ReliefView& view, int32_t k);
