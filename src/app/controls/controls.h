#pragma once

#include <string>

#include "app/controls/key_table.h"
#include "app/controls/view_state.h"

// A fresh start of the view, in the mode the run started in or the one
// asked for: the relief's values and the angle as startingView gives them,
// centred on the primary grid as it is now, with what the run started with
// (view.start) applied whole. The grids and their pyramids, the count of
// reloads and everything else of the run stay. In the map view the spins
// are 0 and an elevation raster's heights are shaded; the caller fits the
// picture to the orientation it restores.
void restoreStartingView(ViewState& view);
void restoreStartingView(ViewState& view, ViewMode mode);

// Runs one key through the key table: changes the view as the key's line
// says and returns what the caller must do besides: reload the first
// picture (r), end (Esc), put the orientation back to its start-up tilt (0
// and Home, which restore the view), switch between fullscreen and the
// window (f, F11), switch between the turning view and the map view (Tab),
// fit the whole picture in the window (a), save the frame (F12) or write
// the solid (F9). A key the table does not hold does nothing but what
// every key does: the stride is never left below 1.
KeyRequest applyKey(ViewState& view, KeyPress key);
KeyRequest applyKey(ViewState& view, unsigned char key);
KeyRequest applySpecialKey(ViewState& view, SpecialKey key);

// Applies keys in order as if they were pressed before the first frame:
// the view changes as applyKey changes it; a reload, the end of the run and
// the start-up tilt have nothing to act on before then and are left out.
void applyKeys(ViewState& view, const std::string& keys);
