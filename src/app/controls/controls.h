#pragma once

#include <string>

#include "app/controls/key_table.h"
#include "app/controls/view_state.h"

// What a key asks of the program beyond the view changes applyKey makes.
enum class KeyRequest { None, Reload, Quit, ResetOrientation, ToggleFullScreen, ToggleMapView, Fit, SaveFrame, WriteSolid };

// Puts every value the keys change back as startingView gives them, with
// the angle at 0, centred on the primary grid as it is now, and shaded if
// the run started so. The grids and their pyramids, the path, the window and
// the count of reloads stay. In the map view, as the run started or as
// asked, the spins are 0 and an elevation raster's heights are shaded; the
// caller fits the picture to the orientation it restores.
void restoreStartingView(ViewState& view);
void restoreStartingView(ViewState& view, bool mapView);

// Applies one key of the keyboard map to the view and returns what the
// caller must do besides: reload the first picture (r), end (Esc), put
// the orientation back to its start-up tilt (0, which restores the view),
// switch between fullscreen and the window (f), switch between the picture
// view and the map view (Tab) or fit the whole picture in the window (a);
// the last two need the orientation, so they leave the view to the caller.
KeyRequest applyKey(ViewState& view, unsigned char key);

// The same for the keys GLUT reports as special keys: the arrows move the
// centre as q, d, s and z do, Page Up and Page Down zoom as + and -, Home
// does what 0 does; F1 shows the key map as ? does, F11 asks for
// fullscreen as f does; F12 asks for the frame to be saved, F9 for the
// relief's solid to print.
KeyRequest applySpecialKey(ViewState& view, SpecialKey key);

// Applies keys in order as if they were pressed before the first frame:
// the view changes as applyKey changes it; a reload, the end of the run and
// the start-up tilt have nothing to act on before then and are left out.
void applyKeys(ViewState& view, const std::string& keys);
