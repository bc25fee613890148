#pragma once

#include "files/png_encode.h"

// The pixels of the frame just drawn in the current GL framebuffer (before
// a window's buffers are swapped: its back buffer), its lower-left width x
// height; rowsFromTop for a framebuffer drawn upside down.
RgbPicture readFramePixels(int width, int height, bool rowsFromTop = false);

// The depth the frame just drawn left at one pixel, x from the left and y
// from the top of a framebuffer height pixels high: 1 where nothing was
// drawn.
float readFrameDepth(int x, int y, int height);
