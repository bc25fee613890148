#pragma once

#include "app/controls/view_state.h"
#include "render/orientation.h"

// The drag in progress, if any: the button that started it and where the
// pointer was last seen, in window pixels.
struct DragState {
    static constexpr int kNone = -1;
    int button = kNone;
    int x = 0;
    int y = 0;
    // Whether the pointer has moved since the button went down.
    bool moved = false;
};

// A mouse button event, with GLUT's numbers: pressing the left (0) or right
// (2) button starts a drag unless one is under way, releasing that button
// ends it; a wheel notch up (button 3) or down (4) does what one + or - key
// does. Pressing and releasing alone change nothing in the view; returns
// whether they made a click: the left button pressed and released without
// the pointer moving in between.
bool applyMouseButton(DragState& drag, ViewState& view, int button, int state, int x, int y);

// The pointer moved to x, y with a button held, in a width x height window:
// a left drag turns the orientation about the screen's axes, a right drag
// moves the centre so that the picture follows the pointer.
void applyDrag(DragState& drag, ViewState& view, Orientation& orientation, int x, int y, int width, int height);
