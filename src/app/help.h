#pragma once

#include <string>

// The English usage, options, key map and mouse actions that --help prints,
// made from the option table and the key table.
std::string helpText();

// The line that --version prints.
extern const char* const kVersionLine;
