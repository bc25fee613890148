#pragma once

// Whether the arguments ask for help (--help or -h) rather than name files.
bool wantsHelp(int argc, char** argv);

// The English usage and key map that --help prints.
extern const char* const kHelpText;
