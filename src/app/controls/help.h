#pragma once

#include <string>
#include <vector>

#include "app/window/text_panel.h"

// The English usage, options, key map and mouse actions that --help prints,
// made from the option table and the key table.
std::string helpText();

// The key map the window shows over the picture: the keys and the mouse
// actions under their headings, from the tables that --help prints too.
std::vector<PanelLine> keyMapLines();

// The line that --version prints.
extern const char* const kVersionLine;
