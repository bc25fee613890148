#include "app/help.h"

#include <cstring>

bool wantsHelp(int argc, char** argv) {
    for (int k = 1; k < argc; ++k)
        if (std::strcmp(argv[k], "--help") == 0 || std::strcmp(argv[k], "-h") == 0) return true;
    return false;
}

const char* const kHelpText =
    "Usage: reliefscope PICTURE.bmp [HEIGHTS.bmp]\n"
    "Shows a bitmap as a turning 3D relief: each pixel's colour paints the surface and\n"
    "its brightness gives the height. With two pictures the first gives the colours and\n"
    "the second the heights.\n"
    "\n"
    "Keys:\n"
    "  8 / 2    spin faster / slower about x\n"
    "  6 / 4    spin faster / slower about y\n"
    "  9 / 1    spin faster / slower about z\n"
    "  + / -    zoom in / out\n"
    "  p / l    more / less relief\n"
    "  q / d    move the centre 5 columns left / right\n"
    "  s / z    move the centre 5 rows down / up\n"
    "  v / b    coarser / finer sampling\n"
    "  space    wire mesh / filled surface\n"
    "  r        reload the first picture\n"
    "  Esc      quit\n"
    "\n"
    "Exit status: 0 after Esc or --help, 1 without a picture or when one cannot be read.\n";
