#pragma once

#include <string>

#include "app/controls/view_state.h"

// Adds one frame's spinX to the running angle and returns the console text
// that shows it: a carriage return first and no newline, so that the
// console keeps one line that each frame rewrites.
std::string advanceAngle(ViewState& view);
