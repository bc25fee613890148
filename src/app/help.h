#pragma once

// What the command line asks for besides showing pictures.
enum class InfoRequest { None, Help, Version };

// --help or -h asks for the usage, --version for the version, wherever they
// stand among the arguments; the first one found wins.
InfoRequest infoRequestOf(int argc, char** argv);

// The English usage and key map that --help prints.
extern const char* const kHelpText;

// The line that --version prints.
extern const char* const kVersionLine;
