#pragma once

#include <string>

#include "app/view_state.h"

// What a key asks of the program beyond the view changes applyKey makes.
enum class KeyRequest { None, Reload, Quit, ResetOrientation };

// Applies one key of the keyboard map to the view and returns what the
// caller must do besides: reload the first picture (r), end (Esc), or put
// the orientation back to its start-up tilt (0, which restores the view).
KeyRequest applyKey(ViewState& view, unsigned char key);

// The console line for a mouse button event, newline included, or an empty
// string for states other than pressed (0) and released (1).
std::string mouseLine(int button, int state, int x, int y);
