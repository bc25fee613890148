/*
 * Turns key presses into changes of the ViewState, and hands back as a KeyRequest what the caller
 * must do itself, such as reloading or quitting. Spin keys change rates rather than angles, and
 * every key given to applyKey also passes the check that keeps step at 1 or more.
 */
#include "app/controls.h"

#include "app/startup.h"

namespace {

constexpr unsigned char kEscape = 27;
constexpr double kSpinIncrement = 0.005;
constexpr double kZoomIncrement = 10;
constexpr double kReliefIncrement = 0.5;
constexpr double kPanIncrement = 5;

}  // namespace

void restoreStartingView(ViewState& view) {
    // Whatever is not copied over below falls back to what startingView gives; primaryGrid must
    // not be null here.
    ViewState start = startingView(*view.primaryGrid, view.heightGrid, view.primaryPath);
    // The cell cache tells reloaded samples apart by the count of reloads,
    // which must not go back.
    start.windowId = view.windowId;
    start.shaded = start.shadedAtStart = view.shadedAtStart;
    start.primaryGeneration = view.primaryGeneration;
    view = start;
}

KeyRequest applyKey(ViewState& view, unsigned char key) {
    KeyRequest request = KeyRequest::None;
    // The stride keys and reload come first, then the clamp that every key
    // passes through, then the rest of the map.
    switch (key) {
    case 'r': request = KeyRequest::Reload; break;
    case 'v': ++view.step; break;
    case 'b': --view.step; break;
    default: break;
    }
    // With step at 1, 'b' makes it 0 and this puts it back to 1.
    if (view.step <= 0) view.step = 1;

    switch (key) {
    case ' ': view.wireframe = !view.wireframe; break;
    case 'h': view.shaded = !view.shaded; break;
    case '8': view.spinX += kSpinIncrement; break;
    case '2': view.spinX -= kSpinIncrement; break;
    case '6': view.spinY += kSpinIncrement; break;
    case '4': view.spinY -= kSpinIncrement; break;
    case '9': view.spinZ += kSpinIncrement; break;
    case '1': view.spinZ -= kSpinIncrement; break;
    // Fewer cells to a unit draws each cell larger, so zooming in subtracts: 128 becomes 118.
    case '+': view.cellsPerUnit -= kZoomIncrement; break;
    case '-': view.cellsPerUnit += kZoomIncrement; break;
    case 'p': view.heightDivisor -= kReliefIncrement; break;
    case 'l': view.heightDivisor += kReliefIncrement; break;
    case 'q': view.centerX -= kPanIncrement; break;
    case 'd': view.centerX += kPanIncrement; break;
    case 's': view.centerY -= kPanIncrement; break;
    case 'z': view.centerY += kPanIncrement; break;
    case '0':
        restoreStartingView(view);
        request = KeyRequest::ResetOrientation;
        break;
    // Stops the spins only; the rest of the view stays, unlike with '0'.
    case '5': view.spinX = view.spinY = view.spinZ = 0; break;
    case kEscape: request = KeyRequest::Quit; break;
    default: break;
    }
    return request;
}

KeyRequest applySpecialKey(ViewState&, SpecialKey key) {
    return key == SpecialKey::F12 ? KeyRequest::SaveFrame : KeyRequest::None;
}

void applyKeys(ViewState& view, const std::string& keys) {
    // The requests are dropped, so 'r' and Esc have no effect here, while '0' still restores the
    // view's values.
    for (const char key : keys) applyKey(view, static_cast<unsigned char>(key));
}
