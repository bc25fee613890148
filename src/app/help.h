#pragma once

// What the command line asks for besides showing pictures.
enum class InfoRequest { None, Help, Version };

// --help or -h asks for the usage, --version for the version, wherever they
// stand among the arguments; the first one found wins.
InfoRequest infoRequestOf(int argc, char** argv);

// Takes every --shade out of the arguments, wherever it stands, so that
// those left are the program's name and the pictures, and says whether there
// was one: the view then starts shaded, as if h had been pressed.
bool takeShadeOption(int& argc, char** argv);

// The English usage and key map that --help prints.
extern const char* const kHelpText;

// The line that --version prints.
extern const char* const kVersionLine;
