/*
 * Turns mouse button and motion events into clicks, zoom steps and drags. A press stores the
 * button and position in DragState, each motion applies the distance since the last one and moves
 * the stored position along, and the release clears the state.
 */
#include "app/controls/mouse.h"

#include "app/controls/controls.h"
#include "app/controls/drag_motion.h"

namespace {

// GLUT's button and state numbers; GLUT reports the wheel as two more
// buttons, one press and one release a notch.
constexpr int kLeftButton = 0;
constexpr int kRightButton = 2;
constexpr int kWheelUp = 3;
constexpr int kWheelDown = 4;
constexpr int kPressed = 0;
constexpr int kReleased = 1;

}  // namespace

bool applyMouseButton(DragState& drag, ViewState& view, int button, int state, int x, int y) {
    if (state == kPressed) {
        // Only the press half of a notch zooms; its release matches no drag, since a wheel button
        // never starts one.
        if (button == kWheelUp) applyKey(view, '+');
        if (button == kWheelDown) applyKey(view, '-');
        if ((button == kLeftButton || button == kRightButton) && drag.button == DragState::kNone)
            drag = {button, x, y, false};
    } else if (state == kReleased && button == drag.button) {
        // Judged before the reset wipes drag. moved catches a pointer that left and came back to
        // the same pixel.
        const bool clicked = button == kLeftButton && !drag.moved && x == drag.x && y == drag.y;
        drag = DragState{};
        return clicked;
    }
    return false;
}

void applyDrag(DragState& drag, ViewState& view, Orientation& orientation, int x, int y, int width, int height) {
    const int dx = x - drag.x;
    const int dy = y - drag.y;
    drag.x = x;
    drag.y = y;
    if (dx != 0 || dy != 0) drag.moved = true;
    if (drag.button == kLeftButton) {
        orientation.turnOnScreen(dragTurn(dx, dy));
    } else if (drag.button == kRightButton) {
        const glm::dvec2 shift = panShift(orientation.matrix(), view.cellsPerUnit, dx, dy, width, height);
        view.centerX += shift.x;
        // panShift's y becomes rows here: with a rowSpacing of 2, a shift of 6 is 3 rows.
        view.centerY += shift.y / view.rowSpacing;
    }
}
