#include "app/help.h"

#include <cstring>

InfoRequest infoRequestOf(int argc, char** argv) {
    for (int k = 1; k < argc; ++k) {
        if (std::strcmp(argv[k], "--help") == 0 || std::strcmp(argv[k], "-h") == 0) return InfoRequest::Help;
        if (std::strcmp(argv[k], "--version") == 0) return InfoRequest::Version;
    }
    return InfoRequest::None;
}

bool takeShadeOption(int& argc, char** argv) {
    int kept = 1;
    for (int k = 1; k < argc; ++k)
        if (std::strcmp(argv[k], "--shade") != 0) argv[kept++] = argv[k];
    const bool taken = kept < argc;
    argc = kept;
    argv[argc] = nullptr;
    return taken;
}

const char* const kHelpText =
    "Usage: reliefscope [--shade] PICTURE.bmp [HEIGHTS.bmp]\n"
    "Shows a bitmap as a turning 3D relief: each pixel's colour paints the surface and\n"
    "its brightness gives the height. With two pictures the first gives the colours and\n"
    "the second the heights.\n"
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
    "  + / -    zoom in / out\n"
    "  p / l    more / less relief\n"
    "  q / d    move the centre 5 columns left / right\n"
    "  s / z    move the centre 5 rows down / up\n"
    "  v / b    coarser / finer sampling\n"
    "  space    wire mesh / filled surface\n"
    "  h        shaded / plain colours (a light from the top-left)\n"
    "  r        reload the first picture\n"
    "  Esc      quit\n"
    "\n"
    "Exit status: 0 after Esc, --help or --version, 1 without a picture or when one\n"
    "cannot be read.\n";

const char* const kVersionLine = "reliefscope " RELIEFSCOPE_VERSION "\n";
