#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/controls/view_state.h"

// The keys GLUT reports apart from characters, with GLUT's own codes (the
// window checks that they agree).
enum class SpecialKey : int {
    F1 = 1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Left = 100, Up, Right, Down, PageUp, PageDown, Home, End, Insert,
};

// A key as the callbacks receive it: a character, or a special key.
struct KeyPress {
    bool special;
    int code;
};
constexpr KeyPress characterKey(unsigned char c) { return {false, c}; }
constexpr KeyPress specialKey(SpecialKey k) { return {true, static_cast<int>(k)}; }
bool operator==(const KeyPress& a, const KeyPress& b);

// How help names a key: the character itself, "space", "Esc", "Tab", "F12",
// "Up", "PgUp"...
std::string keyName(KeyPress key);

// What a key asks of the program beyond the view changes its action makes.
enum class KeyRequest {
    None, Reload, Quit, ResetOrientation, ToggleMapView, TogglePlanView, ToggleFullScreen, Fit, SaveFrame, WriteSolid
};

// What a key does: changes the view, and says what else it asks for.
using KeyAction = std::function<KeyRequest(ViewState&)>;

struct KeyBinding {
    KeyPress key;
    KeyAction action;
};

// One line of the key map: the keys it describes (a pair such as 8 / 2 on
// one line), each with what it does, and the line's text.
struct KeyEntry {
    std::vector<KeyBinding> keys;
    const char* help;
};
// Every key the viewer acts on, in the order help lists them: applyKey runs
// a key through this table, and help and the key map print it, so a key
// does what its line says or nothing.
const std::vector<KeyEntry>& keyTable();

// What one mouse action does.
struct MouseEntry {
    const char* action;
    const char* help;
};
const std::vector<MouseEntry>& mouseTable();
