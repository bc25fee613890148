#pragma once

#include <cstdint>

#include "solid/height_field.h"

// Two kept cells that meet at one corner only, with both cells between them
// left out, would make a solid whose two parts share a single vertical edge:
// four walls on one edge, which no slicer takes as a solid. Of every such
// pair the cell in the higher row is left out too, until no pair is left.
// Returns the number of cells left out.
int64_t leaveOutCornerTouches(HeightField& field);
