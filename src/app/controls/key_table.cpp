#include "app/controls/key_table.h"

namespace {

constexpr unsigned char kEscape = 27;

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
    default: return "F" + std::to_string(static_cast<int>(key));
    }
}

}  // namespace

bool operator==(const Key& a, const Key& b) { return a.special == b.special && a.code == b.code; }

std::string keyName(Key key) {
    if (key.special) return specialKeyName(static_cast<SpecialKey>(key.code));
    switch (key.code) {
    case ' ': return "space";
    case kEscape: return "Esc";
    case '\t': return "Tab";
    default: return std::string(1, static_cast<char>(key.code));
    }
}

const std::vector<KeyEntry>& keyTable() {
    static const std::vector<KeyEntry> table = {
        {{characterKey('8'), characterKey('2')}, "spin faster / slower about x"},
        {{characterKey('6'), characterKey('4')}, "spin faster / slower about y"},
        {{characterKey('9'), characterKey('1')}, "spin faster / slower about z"},
        {{characterKey('5')}, "stop the three spins"},
        {{characterKey('+'), characterKey('-')}, "zoom in / out"},
        {{characterKey('p'), characterKey('l')}, "more / less relief"},
        {{characterKey('q'), characterKey('d')}, "move the centre 5 columns left / right"},
        {{characterKey('s'), characterKey('z')}, "move the centre 5 rows down / up"},
        {{characterKey('v'), characterKey('b')}, "coarser / finer sampling"},
        {{characterKey(' ')}, "wire mesh / filled surface"},
        {{characterKey('h')}, "shaded / plain colours (a light from the top-left)"},
        {{characterKey('['), characterKey(']')}, "turn the light 15 degrees left / right"},
        {{characterKey('{'), characterKey('}')}, "lower / raise the light 5 degrees"},
        {{characterKey('m')}, "one light / four lights about it"},
        {{characterKey('c')}, "colours: own, terrain, viridis, grey, file"},
        {{characterKey('t')}, "stretched relief / true scale"},
        {{characterKey('k')}, "show / hide the legend"},
        {{characterKey('y')}, "show / hide the layers of --layer"},
        {{characterKey('a')}, "fit the whole picture in the window"},
        {{characterKey('\t')}, "map view (still, whole, rigid) / turning view"},
        {{characterKey('0')}, "back to the start: the view, the angle and the tilt"},
        {{characterKey('r')}, "reload the first picture"},
        {{specialKey(SpecialKey::Left)}, "move the centre 5 columns left, as q"},
        {{specialKey(SpecialKey::Right)}, "move the centre 5 columns right, as d"},
        {{specialKey(SpecialKey::Down)}, "move the centre 5 rows down, as s"},
        {{specialKey(SpecialKey::Up)}, "move the centre 5 rows up, as z"},
        {{specialKey(SpecialKey::PageUp)}, "zoom in, as +"},
        {{specialKey(SpecialKey::PageDown)}, "zoom out, as -"},
        {{specialKey(SpecialKey::Home)}, "back to the start, as 0"},
        {{specialKey(SpecialKey::F1), characterKey('?')}, "show / hide this key map over the picture"},
        {{characterKey('f')}, "fullscreen / back to the window"},
        {{specialKey(SpecialKey::F11)}, "fullscreen / back to the window, as f"},
        {{specialKey(SpecialKey::F12)}, "save the picture as NAME-001.png, -002..."},
        {{specialKey(SpecialKey::F9)}, "write the solid to print, NAME-001.stl"},
        {{characterKey(kEscape)}, "quit"},
    };
    return table;
}

const std::vector<MouseEntry>& mouseTable() {
    static const std::vector<MouseEntry> table = {
        {"left drag", "turn about the screen's axes, half a degree a pixel"},
        {"right drag", "move the picture with the pointer"},
        {"wheel", "zoom in / out, as + / -"},
    };
    return table;
}
