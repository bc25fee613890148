#pragma once

#include "files/png_encode.h"

// The pixels of the frame just drawn in the current GL framebuffer (before
// a window's buffers are swapped: its back buffer), its lower-left width x
// height; rowsFromTop for a framebuffer drawn upside down.
RgbPicture readFramePixels(int width, int height, bool rowsFromTop = false);
