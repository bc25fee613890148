/*
 * Holds the table of keys that help shows against what the key handlers really do. Each key code
 * is pressed on a fresh, prepared view, and a key counts as acting if it returns a request or
 * changes a compared value. The names of the acting keys must then be the same set as the names in
 * the table. Further tests fix how keys are named and that a string of keys has the effect of
 * pressing them one by one.
 */
#include <set>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "app/controls/controls.h"
#include "app/controls/key_table.h"
#include "app/controls/startup.h"
#include "support/fixtures.h"

namespace {

// Every value of the view that a key may change.
auto viewValues(const ViewState& v) {
    // The tuple holds copies, so one taken before a key press stays as it was. A key whose only
    // effect is on a field left out here would look idle to the test of the table, so a new field
    // that keys change belongs in this list.
    return std::make_tuple(v.spinX, v.spinY, v.spinZ, v.centerX, v.centerY, v.cellsPerUnit, v.heightDivisor, v.step,
                           v.wireframe, v.shaded, v.agx, v.primaryGrid, v.heightGrid, v.primaryPath, v.keyMapShown,
                           v.rampChoice, v.light.azimuth, v.light.altitude, v.light.multidirectional, v.legendShown,
                           v.readoutShown, v.marks.count, v.layersShown, v.contoursShown, v.profileShown, v.water.shown,
                           v.water.level,
                           v.message);
}

// A view in which every key of the map has something to change: off the
// starting values, the stride above 1, every spin running.
ViewState movedView(const PixelGrid& grid) {
    ViewState view = startingView(grid, nullptr, "p.bmp");
    view.step = 3;
    view.spinX = view.spinY = 0.02;
    view.centerX = 1;
    view.cellsPerUnit = 50;
    // Water and marks are present because a key that only takes them away would leave a view
    // without them as it was.
    view.water = WaterLevel{true, 100};
    view.marks.count = 2;
    return view;
}

// Whether the key changes the view or asks anything of the program.
template <typename Apply>
bool acts(const PixelGrid& grid, Apply apply) {
    // Each press gets its own view, so no key sees the effect of the one before it.
    ViewState view = movedView(grid);
    const auto before = viewValues(view);
    const KeyRequest request = apply(view);
    // The request is checked as well, for keys that ask something of the program and leave the
    // view alone.
    return request != KeyRequest::None || viewValues(view) != before;
}

std::set<std::string> keysListed() {
    std::set<std::string> listed;
    for (const KeyEntry& entry : keyTable())
        for (const KeyBinding& binding : entry.keys)
            EXPECT_TRUE(listed.insert(keyName(binding.key)).second) << keyName(binding.key);
    return listed;
}

TEST(KeyTable, ListsExactlyTheKeysTheViewerActsOn) {
    const PixelGrid grid = solidGrid(10, 10, 1, 2, 3);
    std::set<std::string> acting;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end.
    for (int code = 0; code < 256; ++code)
        if (acts(grid, [&](ViewState& v) { return applyKey(v, static_cast<unsigned char>(code)); }))
            acting.insert(keyName(characterKey(static_cast<unsigned char>(code))));
    for (int code = 1; code <= 12; ++code)
        if (acts(grid, [&](ViewState& v) { return applySpecialKey(v, static_cast<SpecialKey>(code)); }))
            acting.insert(keyName(specialKey(static_cast<SpecialKey>(code))));
    // Special keys are tried in two runs of codes, 1 to 12 and Left to Insert. One added outside
    // both would have to be tried separately.
    for (int code = static_cast<int>(SpecialKey::Left); code <= static_cast<int>(SpecialKey::Insert); ++code)
        if (acts(grid, [&](ViewState& v) { return applySpecialKey(v, static_cast<SpecialKey>(code)); }))
            acting.insert(keyName(specialKey(static_cast<SpecialKey>(code))));
    // Equality works both ways: a listed key that does nothing fails, and so does an acting key
    // that is not listed. Codes that share a name count once.
    EXPECT_EQ(keysListed(), acting);
}

TEST(KeyTable, NamesKeysAsHelpShowsThem) {
    const struct {
        KeyPress key;
        std::string name;
    } cases[] = {{characterKey('8'), "8"}, {characterKey(' '), "space"}, {characterKey(27), "Esc"},
                 {characterKey('\t'), "Tab"}, {specialKey(SpecialKey::F1), "F1"}, {specialKey(SpecialKey::F12), "F12"},
                 {specialKey(SpecialKey::Up), "Up"}, {specialKey(SpecialKey::PageDown), "PgDn"},
                 {specialKey(SpecialKey::Home), "Home"}};
    for (const auto& c : cases) EXPECT_EQ(keyName(c.key), c.name);
}

TEST(ApplyKeys, PressesEachKeyInOrderAsTheWindowWould) {
    const PixelGrid grid = solidGrid(10, 10, 1, 2, 3);
    ViewState pressed = startingView(grid, nullptr, "p.bmp");
    // The literal is split after \x1b because a hex escape takes in every hex digit that follows,
    // here 0 and d. Going through std::string also keeps the terminating zero of the literal from
    // being pressed as a key.
    for (const char key : std::string("vvpph r\x1b" "0d+")) applyKey(pressed, static_cast<unsigned char>(key));
    ViewState applied = startingView(grid, nullptr, "p.bmp");
    applyKeys(applied, "vvpph r\x1b" "0d+");
    EXPECT_EQ(viewValues(applied), viewValues(pressed));
    EXPECT_EQ(applied.centerX, pressed.centerX);

    ViewState unchanged = startingView(grid, nullptr, "p.bmp");
    // Pressed on the starting view of this plain picture, these keys change none of the compared
    // values, the message included.
    applyKeys(unchanged, "RxX\t");
    EXPECT_EQ(viewValues(unchanged), viewValues(startingView(grid, nullptr, "p.bmp")));
}

}  // namespace
