#pragma once

#include <cstddef>
#include <vector>

#include <glm/mat3x3.hpp>

#include "render/relief_view.h"

// Where on the grids a pixel of a drawn frame shows the relief: the inverse
// of the frame itself, so that it holds in either view, at any tilt, zoom,
// relief and spin.

// The matrix each row of cells of a frame drawn from view was drawn under,
// in order, the orientation being frameStart when the frame began: in the
// picture view turned by the spins after every row, in the map view the
// same for every row (at least one).
std::vector<glm::dmat3> frameRowMatrices(const ReliefView& view, const glm::dmat3& frameStart);

// Which of those rows grid row i belongs to.
size_t frameRowOf(const ReliefView& view, size_t rows, double i);

// A pixel of a width x height window, x from the left and y from the top as
// the window's events give it, and what its depth buffer holds there (1
// where nothing was drawn).
struct FramePixel {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    float depth = 1;
};

// What lies under a pixel: the relief, at grid column j and grid row i (from
// the bottom, as the grid counts), not rounded; a point without data where
// nothing is drawn, seen through a hole; or nothing.
enum class PickedKind { Nothing, Relief, Footprint };
struct PickedPoint {
    PickedKind kind = PickedKind::Nothing;
    double column = 0;
    double row = 0;
};

// The point under the pixel of a frame drawn from view, the orientation
// being frameStart when the frame began (the picture view turns it after
// every row; each row is inverted under the orientation it was drawn
// with). Where nothing was drawn, the footprint is the first grid point
// without data that the pixel's line of sight crosses at about the height
// of its neighbours, as it would meet the ground through a hole.
PickedPoint pickedPoint(const ReliefView& view, const glm::dmat3& frameStart, const FramePixel& pixel);
