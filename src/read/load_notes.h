#pragma once

#include <string>
#include <vector>

#include "grid/grid_reduction.h"
#include "grid/pixel_grid.h"

// What a load has to say of the grid it read, each a line's text: how it
// was reduced to fit the grid limits, what its heights are, what the
// decoder warned of. Empty for a plain picture read whole.
std::vector<std::string> loadNotes(const GridReduction& reduction, const PixelGrid& grid);
