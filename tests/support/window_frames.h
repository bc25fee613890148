#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "grid/pixel_grid.h"

// What the viewer's window, size x size, shows at frame n of a run over
// colours (and heights), shaded from the start or not, after keys pressed
// before the first frame: RGB rows from the top, as a PNG holds them. Drawn
// in the test's own window (support/gl_context.h) by the viewer's code.
std::vector<uint8_t> windowFrame(const PixelGrid& colours, const PixelGrid* heights, bool shade,
                                 const std::string& keys, int n, int size = 640);
