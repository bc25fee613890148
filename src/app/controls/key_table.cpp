/*
 * Holds the one list of keys, each tied to the action it runs and the help line that describes it.
 * Small makers such as spins, zooms and pans build the actions as closures, which change the
 * ViewState they are given and return a KeyRequest for what the view alone cannot do, such as
 * quitting or saving a frame. The tables are built on the first call and shared from then on, so
 * the actions take their state from the view passed in. KeyPress equality and keyName serve to
 * compare keys and to print them.
 */
#include "app/controls/key_table.h"

#include "app/controls/sun_clock.h"

#include <cmath>

#include "app/controls/controls.h"
#include "app/controls/terrain_controls.h"
#include "app/controls/water_controls.h"

namespace {

constexpr unsigned char kEscape = 27;
constexpr double kSpinIncrement = 0.005;
constexpr double kZoomIncrement = 10;
// The help lines in keyTable give this turn, the light's raise, the sun's minutes and the pan step
// as typed numbers, so a change here must be made there too.
constexpr double kLightTurn = 15;
constexpr double kLightRaise = 5;
constexpr int kSunMinutes = 30;
constexpr double kPanIncrement = 5;

// In the map view, where a fitted big picture stands at thousands of cells a
// unit, a zoom key changes the zoom by the share one press takes at the
// start-up zoom, and a pan key moves the picture as far on screen as it
// does there.
constexpr double kStartZoom = CellSource{}.cellsPerUnit;
// The factor zooms multiplies by to go in and divides by to go out, so that one press undoes the
// other. With a start-up zoom of 100 cells a unit it would be 0.9.
constexpr double kMapZoomIn = (kStartZoom - kZoomIncrement) / kStartZoom;

std::string specialKeyName(SpecialKey key) {
    switch (key) {
    case SpecialKey::Left: return "Left";
    case SpecialKey::Up: return "Up";
    case SpecialKey::Right: return "Right";
    case SpecialKey::Down: return "Down";
    case SpecialKey::PageUp: return "PgUp";
    case SpecialKey::PageDown: return "PgDn";
    case SpecialKey::Home: return "Home";
    case SpecialKey::End: return "End";
    case SpecialKey::Insert: return "Insert";
    // The function keys' values are their numbers, so F9 gives "F9". A special key added without a
    // case of its own would also land here and be named as a function key.
    default: return "F" + std::to_string(static_cast<int>(key));
    }
}

// A key that changes the view and asks nothing more.
KeyAction changes(std::function<void(ViewState&)> change) {
    // change is copied into the closure, because the parameter is gone by the time the key is
    // pressed.
    return [change](ViewState& view) {
        change(view);
        return KeyRequest::None;
    };
}

// A key that leaves the view to the caller.
KeyAction asks(KeyRequest request) {
    return [request](ViewState&) { return request; };
}

// The member pointer picks the axis, so one maker serves the three spins; the opposite key passes
// the increment negated. Presses add up, two on 8 giving 0.01 from rest.
KeyAction spins(double ReliefView::*spin, double by) {
    return changes([spin, by](ViewState& view) { view.*spin += by; });
}

// Fewer cells to a unit bring the picture nearer, so zooming in lowers cellsPerUnit: in the
// turning view by a fixed 10, in the map view by a share, since 10 out of thousands would hardly
// show.
KeyAction zooms(bool in) {
    return changes([in](ViewState& view) {
        if (drawsAsMap(view.mode))
            view.cellsPerUnit = in ? view.cellsPerUnit * kMapZoomIn : view.cellsPerUnit / kMapZoomIn;
        else
            view.cellsPerUnit += in ? -kZoomIncrement : kZoomIncrement;
    });
}

KeyAction pans(double CellSource::*centre, double direction) {
    return changes([centre, direction](ViewState& view) {
        // In the map view the step grows with the cells in a unit: at twenty times the start-up
        // zoom it is 100 cells instead of 5. The absolute value keeps q to the left and d to the
        // right even for a negative cellsPerUnit.
        const double step =
            drawsAsMap(view.mode) ? kPanIncrement * std::abs(view.cellsPerUnit) / kStartZoom : kPanIncrement;
        view.*centre += direction * step;
    });
}

KeyAction samples(int by) {
    return changes([by](ViewState& view) { view.step += by; });
}

}  // namespace

// Both fields must agree, because codes overlap between the two kinds: Left is 100 and so is 'd',
// yet one pans left and the other right.
bool operator==(const KeyPress& a, const KeyPress& b) { return a.special == b.special && a.code == b.code; }

std::string keyName(KeyPress key) {
    // The kind is settled before the code is read, for the same overlap: code 9 is F9 as a special
    // key and Tab as a character.
    if (key.special) return specialKeyName(static_cast<SpecialKey>(key.code));
    switch (key.code) {
    case ' ': return "space";
    case kEscape: return "Esc";
    case '\t': return "Tab";
    default: return std::string(1, static_cast<char>(key.code));
    }
}

const std::vector<KeyEntry>& keyTable() {
    // Actions bound to two keys are made once and copied into both bindings, so that a letter and
    // its arrow cannot drift apart. They stand before the table because its initializer reads
    // them.
    static const KeyAction panLeft = pans(&CellSource::centerX, -1);
    static const KeyAction panRight = pans(&CellSource::centerX, 1);
    static const KeyAction panDown = pans(&CellSource::centerY, -1);
    static const KeyAction panUp = pans(&CellSource::centerY, 1);
    static const KeyAction zoomIn = zooms(true);
    static const KeyAction zoomOut = zooms(false);
    // The orientation is no part of the ViewState passed in, so restoring the view does only half,
    // and the request asks the caller for the rest.
    static const KeyAction restart = [](ViewState& view) {
        restoreStartingView(view);
        return KeyRequest::ResetOrientation;
    };
    static const KeyAction toggleKeyMap = changes([](ViewState& view) { view.keyMapShown = !view.keyMapShown; });
    static const KeyAction fullScreen = asks(KeyRequest::ToggleFullScreen);
    // Each entry pairs one or two keys with one line of help, and the order here is the order
    // printed. Letters are case-sensitive: w raises the water and W lowers it, t switches the
    // scale and T the plan view.
    static const std::vector<KeyEntry> table = {
        {{{characterKey('8'), spins(&ReliefView::spinX, kSpinIncrement)},
          {characterKey('2'), spins(&ReliefView::spinX, -kSpinIncrement)}},
         "spin faster / slower about x"},
        {{{characterKey('6'), spins(&ReliefView::spinY, kSpinIncrement)},
          {characterKey('4'), spins(&ReliefView::spinY, -kSpinIncrement)}},
         "spin faster / slower about y"},
        {{{characterKey('9'), spins(&ReliefView::spinZ, kSpinIncrement)},
          {characterKey('1'), spins(&ReliefView::spinZ, -kSpinIncrement)}},
         "spin faster / slower about z"},
        {{{characterKey('5'), changes([](ViewState& view) { view.spinX = view.spinY = view.spinZ = 0; })}},
         "stop the three spins"},
        {{{characterKey('+'), zoomIn}, {characterKey('-'), zoomOut}}, "zoom in / out"},
        {{{characterKey('p'), changes([](ViewState& view) { stepRelief(view, true); })},
          {characterKey('l'), changes([](ViewState& view) { stepRelief(view, false); })}},
         "more / less relief"},
        {{{characterKey('q'), panLeft}, {characterKey('d'), panRight}}, "move the centre 5 columns left / right"},
        {{{characterKey('s'), panDown}, {characterKey('z'), panUp}}, "move the centre 5 rows down / up"},
        {{{characterKey('v'), samples(1)}, {characterKey('b'), samples(-1)}}, "coarser / finer sampling"},
        {{{characterKey(' '), changes([](ViewState& view) { view.wireframe = !view.wireframe; })}},
         "wire mesh / filled surface"},
        {{{characterKey('h'), changes([](ViewState& view) { view.shaded = !view.shaded; })}},
         "shaded / plain colours (a light from the top-left)"},
        {{{characterKey('['), changes([](ViewState& view) { turnLight(view, -kLightTurn); })},
          {characterKey(']'), changes([](ViewState& view) { turnLight(view, kLightTurn); })}},
         "turn the light 15 degrees left / right"},
        {{{characterKey('{'), changes([](ViewState& view) { raiseLight(view, -kLightRaise); })},
          {characterKey('}'), changes([](ViewState& view) { raiseLight(view, kLightRaise); })}},
         "lower / raise the light 5 degrees"},
        {{{characterKey('m'), changes(toggleMultidirectionalLight)}}, "one light / four lights about it"},
        {{{characterKey('o'), changes(toggleShadows)}}, "shadows cast by the light / none"},
        {{{characterKey('u'), changes(toggleSkyLight)}}, "sky light: hollows darker by the sky they see / none"},
        {{{characterKey('<'), changes([](ViewState& view) { moveSunClock(view, -kSunMinutes); })},
          {characterKey('>'), changes([](ViewState& view) { moveSunClock(view, kSunMinutes); })}},
         "the sun of --sun 30 minutes earlier / later"},
        {{{characterKey('c'), changes(cycleRamp)}}, "colours: own, terrain, viridis, grey, file"},
        {{{characterKey('t'), changes(toggleTrueScale)}}, "stretched relief / true scale"},
        {{{characterKey('k'), changes(toggleLegend)}}, "show / hide the legend"},
        {{{characterKey('i'), changes([](ViewState& view) { view.readoutShown = !view.readoutShown; })}},
         "show / hide the place and height under the pointer"},
        {{{characterKey('x'), changes([](ViewState& view) { view.marks = GroundMarks{}; })}},
         "clear the measure between the points clicked"},
        {{{characterKey('w'), changes(raiseWater)}, {characterKey('W'), changes(lowerWater)}},
         "raise / lower the water, a twentieth at a time"},
        {{{characterKey('y'), changes([](ViewState& view) { view.layersShown = !view.layersShown; })}},
         "show / hide the layers of --layer"},
        {{{characterKey('n'), changes([](ViewState& view) { view.contoursShown = !view.contoursShown; })}},
         "show / hide contour lines"},
        {{{characterKey('g'), changes([](ViewState& view) { view.profileShown = !view.profileShown; })}},
         "show / hide the profile from A to B"},
        {{{characterKey('a'), asks(KeyRequest::Fit)}}, "fit the whole picture in the window"},
        {{{characterKey('\t'), asks(KeyRequest::ToggleMapView)}}, "map view (still, whole, rigid) / turning view"},
        {{{characterKey('T'), asks(KeyRequest::TogglePlanView)}}, "plan view (the map straight down) / the tilt before"},
        {{{characterKey('0'), restart}}, "back to the start: the view, the angle and the tilt"},
        {{{characterKey('r'), asks(KeyRequest::Reload)}}, "reload the first picture"},
        {{{specialKey(SpecialKey::Left), panLeft}}, "move the centre 5 columns left, as q"},
        {{{specialKey(SpecialKey::Right), panRight}}, "move the centre 5 columns right, as d"},
        {{{specialKey(SpecialKey::Down), panDown}}, "move the centre 5 rows down, as s"},
        {{{specialKey(SpecialKey::Up), panUp}}, "move the centre 5 rows up, as z"},
        {{{specialKey(SpecialKey::PageUp), zoomIn}}, "zoom in, as +"},
        {{{specialKey(SpecialKey::PageDown), zoomOut}}, "zoom out, as -"},
        {{{specialKey(SpecialKey::Home), restart}}, "back to the start, as 0"},
        {{{specialKey(SpecialKey::F1), toggleKeyMap}, {characterKey('?'), toggleKeyMap}},
         "show / hide this key map over the picture"},
        {{{characterKey('f'), fullScreen}}, "fullscreen / back to the window"},
        {{{specialKey(SpecialKey::F11), fullScreen}}, "fullscreen / back to the window, as f"},
        {{{specialKey(SpecialKey::F12), asks(KeyRequest::SaveFrame)}}, "save the picture as NAME-001.png, -002..."},
        {{{specialKey(SpecialKey::F9), asks(KeyRequest::WriteSolid)}}, "write the solid to print, NAME-001.stl"},
        {{{characterKey(kEscape), asks(KeyRequest::Quit)}}, "quit"},
    };
    return table;
}

// Unlike the key entries these hold text alone and run nothing, so a change to what the mouse does
// must be written here by hand.
const std::vector<MouseEntry>& mouseTable() {
    static const std::vector<MouseEntry> table = {
        {"left drag", "turn about the screen's axes, half a degree a pixel"},
        {"right drag", "move the picture with the pointer"},
        {"wheel", "zoom in / out, as + / -"},
        {"left click", "tell the point; mark A, then B and measure"},
        {"two clicks", "turn and zoom about the point clicked twice"},
    };
    return table;
}
