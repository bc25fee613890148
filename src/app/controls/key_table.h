#pragma once

#include <string>
#include <vector>

// The keys GLUT reports apart from characters, with GLUT's own codes (the
// window checks that they agree).
enum class SpecialKey : int {
    F1 = 1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Left = 100, Up, Right, Down, PageUp, PageDown, Home, End, Insert,
};

// A key as the callbacks receive it: a character, or a special key.
struct Key {
    bool special;
    int code;
};
constexpr Key characterKey(unsigned char c) { return {false, c}; }
constexpr Key specialKey(SpecialKey k) { return {true, static_cast<int>(k)}; }
bool operator==(const Key& a, const Key& b);

// How help names a key: the character itself, "space", "Esc", "Tab", "F12",
// "Up", "PgUp"...
std::string keyName(Key key);

// One line of the key map: the keys it describes (a pair such as 8 / 2 on
// one line) and what they do.
struct KeyEntry {
    std::vector<Key> keys;
    const char* help;
};
// Every key the viewer acts on, in the order help lists them. A key added to
// applyKey or applySpecialKey gets its line here.
const std::vector<KeyEntry>& keyTable();

// What one mouse action does.
struct MouseEntry {
    const char* action;
    const char* help;
};
const std::vector<MouseEntry>& mouseTable();
