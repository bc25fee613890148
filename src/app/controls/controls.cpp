#include "app/controls/controls.h"

#include <cmath>

#include "app/controls/startup.h"
#include "app/controls/terrain_controls.h"

namespace {

constexpr unsigned char kEscape = 27;
constexpr double kSpinIncrement = 0.005;
constexpr double kZoomIncrement = 10;
constexpr double kLightTurn = 15;
constexpr double kLightRaise = 5;
constexpr double kPanIncrement = 5;

// In the map view, where a fitted big picture stands at thousands of cells a
// unit, a zoom key changes the zoom by the share one press takes at the
// start-up zoom, and a pan key moves the picture as far on screen as it
// does there.
constexpr double kStartZoom = CellSource{}.cellsPerUnit;
constexpr double kMapZoomIn = (kStartZoom - kZoomIncrement) / kStartZoom;

void zoomIn(ViewState& view) {
    if (view.mapView)
        view.cellsPerUnit *= kMapZoomIn;
    else
        view.cellsPerUnit -= kZoomIncrement;
}

void zoomOut(ViewState& view) {
    if (view.mapView)
        view.cellsPerUnit /= kMapZoomIn;
    else
        view.cellsPerUnit += kZoomIncrement;
}

double panStep(const ViewState& view) {
    return view.mapView ? kPanIncrement * std::abs(view.cellsPerUnit) / kStartZoom : kPanIncrement;
}

}  // namespace

void restoreStartingView(ViewState& view) { restoreStartingView(view, view.mapViewAtStart); }

void restoreStartingView(ViewState& view, bool mapView) {
    ViewState start = startingView(*view.primaryGrid, view.heightGrid, view.primaryPath);
    // The cell cache tells reloaded samples apart by the count of reloads,
    // which must not go back.
    start.windowId = view.windowId;
    start.shaded = start.shadedAtStart = view.shadedAtStart;
    start.mapViewAtStart = view.mapViewAtStart;
    start.primaryGeneration = view.primaryGeneration;
    start.primaryPyramid = view.primaryPyramid;
    start.heightPyramid = view.heightPyramid;
    start.layers = view.layers;
    if (mapView) {
        start.mapView = true;
        start.spinZ = 0;
        start.shaded = start.shaded || !heightSource(start).fineHeights.empty();
    }
    start.keyMapShown = view.keyMapShown;
    restoreTerrainStart(start, view);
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
    case '+': zoomIn(view); break;
    case '-': zoomOut(view); break;
    case 'p': stepRelief(view, true); break;
    case 'l': stepRelief(view, false); break;
    case 't': toggleTrueScale(view); break;
    case 'c': cycleRamp(view); break;
    case '[': turnLight(view, -kLightTurn); break;
    case ']': turnLight(view, kLightTurn); break;
    case '{': raiseLight(view, -kLightRaise); break;
    case '}': raiseLight(view, kLightRaise); break;
    case 'm': toggleMultidirectionalLight(view); break;
    case 'k': toggleLegend(view); break;
    case 'y': view.layersShown = !view.layersShown; break;
    case 'q': view.centerX -= panStep(view); break;
    case 'd': view.centerX += panStep(view); break;
    case 's': view.centerY -= panStep(view); break;
    case 'z': view.centerY += panStep(view); break;
    case '0':
        restoreStartingView(view);
        request = KeyRequest::ResetOrientation;
        break;
    case '5': view.spinX = view.spinY = view.spinZ = 0; break;
    case '\t': request = KeyRequest::ToggleMapView; break;
    case 'a': request = KeyRequest::Fit; break;
    case '?': view.keyMapShown = !view.keyMapShown; break;
    case 'f': request = KeyRequest::ToggleFullScreen; break;
    case kEscape: request = KeyRequest::Quit; break;
    default: break;
    }
    return request;
}

KeyRequest applySpecialKey(ViewState& view, SpecialKey key) {
    switch (key) {
    case SpecialKey::Left: return applyKey(view, 'q');
    case SpecialKey::Right: return applyKey(view, 'd');
    case SpecialKey::Down: return applyKey(view, 's');
    case SpecialKey::Up: return applyKey(view, 'z');
    case SpecialKey::PageUp: return applyKey(view, '+');
    case SpecialKey::PageDown: return applyKey(view, '-');
    case SpecialKey::Home: return applyKey(view, '0');
    case SpecialKey::F1: return applyKey(view, '?');
    case SpecialKey::F11: return applyKey(view, 'f');
    case SpecialKey::F9: return KeyRequest::WriteSolid;
    case SpecialKey::F12: return KeyRequest::SaveFrame;
    default: return KeyRequest::None;
    }
}

void applyKeys(ViewState& view, const std::string& keys) {
    for (const char key : keys) applyKey(view, static_cast<unsigned char>(key));
    // Before the first frame, what the keys would say is not news.
    view.message.clear();
}
