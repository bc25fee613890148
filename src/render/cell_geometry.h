#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "grid/cell_corners.h"
#include "grid/pixel_grid.h"
#include "render/cell_source.h"

// Where grid point (row i, column j) stands in drawing units: x and y from
// its place relative to the view centre (rows rowSpacing columns apart), z from how far its height in
// heights (heightAt: the fine height of an elevation model, else the
// sample's H) lies below white.
glm::dvec3 pointPosition(const CellSource& view, const PixelGrid& heights, int32_t i, int32_t j);

// The height point (row i, column j) is drawn at, on the 0..255 scale of
// fine heights: NaN where it has none and the cells touching it are left
// out; the water's level where the water stands over it.
double drawnHeight(const CellSource& view, const PixelGrid& heights, int32_t i, int32_t j);

// A cell's colour: each channel times shade, clamped at 255, over 255 in
// double and narrowed for GL. A shade of 1 leaves the channels as they are.
struct CellColour {
    float r, g, b;
};
CellColour cellColour(const Sample& firstCorner, double shade);

// Whether every corner of the cell whose corner A is (r, c), for a stride
// s, has a height in heights: cells touching a point without data are not
// drawn.
bool cellHasHeights(const PixelGrid& heights, int32_t r, int32_t c, int32_t s);

// Hill shading, baked into the cells' colours while view.shaded is set, so
// that slopes show their shape and not only their silhouette.
//
// The light (view.light, render/light.h) stands still in the model's frame.
// At its starting place it points in drawing units towards
//     L = (-1/2, 1/2, -sqrt(1/2)):
// from the picture's top-left (north-west: lower x, higher y) and 45 degrees
// above the picture plane on the side of negative z, where white stands
// while cellsPerUnit and heightDivisor are positive; the azimuth turns it
// about z, clockwise from the picture's top, and the altitude raises it
// from the picture plane. A cell's normal is
//     N = (B - C) x (D - A),
// the cross product of its diagonals between the pointPositions of its
// corners (A, B, C, D as above, step samples apart): twice the sum of its
// two triangles' normals weighted by their areas. Its z is about
// -2 (step / cellsPerUnit)^2 whatever the heights, so it always points to
// negative z. Each channel of the cell's colour is multiplied by
//     f = 3/8 + 5/8 max(0, cos i) / cos 45,  with cos i = N.L / |N|,
// and clamped at 255. Flat ground, lit at 45 degrees, keeps its colour to
// the bit (f = 1); a slope facing the light brightens, up to f = 1.26; one
// turned away darkens, down to 3/8 of its colour for a slope the light does
// not reach, a floor at which the colour is still recognisable.
//
// heightDivisor changes the slopes and so the shade. cellsPerUnit scales
// the whole cell and leaves N's direction alone; below zero it turns the
// relief through the origin, which negates both diagonals and leaves N as it
// was, so a mirrored view shades every cell as the unmirrored one does. A
// negative heightDivisor turns the relief inside out, and its slopes are lit
// as they then stand.

// f for a cell of normal N, of any length, under the starting light. A normal that is not a finite,
// non-zero vector (heights that are not numbers, a zoom that overflows)
// leaves the colour as it is.
double shadeOfNormal(const glm::dvec3& normal);

// The shades of the first count cells of a row, those whose first corners
// are (r, 0), (r, s), (r, 2 s)... for s = view.step: f while view.shaded is
// set, 1 otherwise. A row's cells come together so that neighbours share the
// positions of their common corners. A cell reaching past heights is never
// drawn and gets 1.
std::vector<double> rowShades(const CellSource& view, const PixelGrid& heights, int32_t r, int32_t count);

// How many of those count cells rowShades shades: none while view.shaded is
// unset, else those reaching no further than heights.
int32_t shadedCellsOf(const CellSource& view, const PixelGrid& heights, int32_t r, int32_t count);

// f for each of cells cells side by side, cell k having corners A and C at
// near[k] and near[k + 1], B and D at far[k] and far[k + 1]: the positions
// of two rows of points, so that a row of positions worked out once serves
// the cells on both sides of it.
// With daylight, the cells are those along grid row daylight->row, their
// corners step apart, lit as daylight's field has it.
struct DaylightRow {
    const DaylightField* field;
    int lights;
    int32_t row;
    int32_t step;
};
void shadeCells(const glm::dvec3* near, const glm::dvec3* far, int32_t cells, const LightRig& rig, double* shades,
                const DaylightRow* daylight = nullptr);
