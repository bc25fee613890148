#pragma once

#include "solid/height_field.h"
#include "solid/millimetre_frame.h"

// Lines printed raised on the top of the solid (--emboss): every point of
// the lattice within half kEmbossWidthMm of a line, as the frame prints it,
// stands heightMm higher. Where the lattice is coarser than that, a point
// within half a cell's diagonal of the line is raised, so that the ridge
// never breaks between two points. The walls and the bottom follow the
// raised top as they follow any, so the solid stays one closed body.
constexpr double kEmbossWidthMm = 1;
void embossLines(HeightField& field, const MillimetreFrame& frame, double heightMm);
