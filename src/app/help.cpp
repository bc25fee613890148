/*
 * Recognises the help, version and shade options by exact comparison and holds the text printed
 * for the first two. Both scans start at argv[1], past the program's name; infoRequestOf only
 * reads the arguments, while takeShadeOption removes what it finds.
 */
#include "app/help.h"

#include <cstring>

InfoRequest infoRequestOf(int argc, char** argv) {
    for (int k = 1; k < argc; ++k) {
        // The first match wins, so --version before --help gives Version.
        if (std::strcmp(argv[k], "--help") == 0 || std::strcmp(argv[k], "-h") == 0) return InfoRequest::Help;
        if (std::strcmp(argv[k], "--version") == 0) return InfoRequest::Version;
    }
    return InfoRequest::None;
}

bool takeShadeOption(int& argc, char** argv) {
    // kept is the next slot to write and never passes k, so no argument is overwritten before it
    // is read. With the program's name, --shade and two files, argc goes from 4 to 3; repeats are
    // removed as well.
    int kept = 1;
    for (int k = 1; k < argc; ++k)
        if (std::strcmp(argv[k], "--shade") != 0) argv[kept++] = argv[k];
    const bool taken = kept < argc;
    argc = kept;
    // Keeps the list ending in a null pointer, as argv must, at its new length.
    argv[argc] = nullptr;
    return taken;
}

const char* const kHelpText =
    "Usage: reliefscope [--shade] PICTURE [HEIGHTS]\n"
    "Shows a picture as a turning 3D relief: each pixel's colour paints the surface and\n"
    "its brightness gives the height; an elevation model gives its own heights. With two\n"
    "files the first gives the colours and the second the heights. Reads BMP, PNG, JPEG,\n"
    "GIF, TIFF and GeoTIFF, SRTM .hgt and ASCII grids.\n"
    "\n"
    "Options:\n"
    "  --shade      start with the relief shaded (as key h does)\n"
    "  -h, --help   print this help and exit\n"
    "  --version    print the version and exit\n"
    "\n"
    "Keys:\n"
    "  8 / 2    spin faster / slower about x\n"
    "  6 / 4    spin faster / slower about y\n"
    "  9 / 1    spin faster / slower about z\n"
    "  5        stop the three spins\n"
    "  + / -    zoom in / out\n"
    "  p / l    more / less relief\n"
    "  q / d    move the centre 5 columns left / right\n"
    "  s / z    move the centre 5 rows down / up\n"
    "  v / b    coarser / finer sampling\n"
    "  space    wire mesh / filled surface\n"
    "  h        shaded / plain colours (a light from the top-left)\n"
    "  0        back to the start: the view, the angle and the tilt\n"
    "  r        reload the first picture\n"
    "  Esc      quit\n"
    "\n"
    "Mouse:\n"
    "  left drag    turn about the screen's axes, half a degree a pixel\n"
    "  right drag   move the picture with the pointer\n"
    "  wheel        zoom in / out, as + / -\n"
    "\n"
    "Exit status: 0 after Esc, --help or --version, 1 without a picture or when one\n"
    "cannot be read.\n";

// RELIEFSCOPE_VERSION must expand to a string literal, since adjacent literals are joined at
// compile time.
const char* const kVersionLine = "reliefscope " RELIEFSCOPE_VERSION "\n";
