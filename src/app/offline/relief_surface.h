#pragma once

#include "files/png_encode.h"
#include "mesh/surface_mesh.h"
#include "render/relief_view.h"
#include "solid/height_field.h"

// The colour of each point of the view's relief field (app/workers/
// relief_field.h), one pixel a point, rows from the front: the colour the
// view paints the cell whose first corner it is, the picture's own or its
// ramp's, without the shade, which the tool that shows the mesh makes.
RgbPicture reliefPointColours(const ReliefView& view, const HeightField& field);

// Paints each cell of the field with the colour of its first corner.
void paintCells(HeightField& field, const RgbPicture& pointColours);

// Where the field of the view's relief lies on the ground: the height
// grid's pixel size in metres (1 m a pixel when it has none) times the
// step, heights in proportion as the field has them (true ones at true
// scale), and, for a georeferenced grid, the map position of the centre of
// its bottom-left pixel.
GroundPlacement reliefPlacement(const ReliefView& view, const HeightField& field);
