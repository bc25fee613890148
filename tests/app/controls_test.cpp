/*
 * Checks what key presses do to the view state and which request they hand back, with no window
 * open. Tests build small solid grids, take startingView of one, send keys through applyKey or
 * applySpecialKey, and compare the resulting fields. The key table instead makes the wanted change
 * on a copy of the starting view and compares the two views. The 0 key restores from view.start,
 * so a test of a run begun with other settings writes both view and view.start. The reload tests
 * go through a real file, a BackgroundLoader and a GridStore, and check which grid the view points
 * to afterwards.
 */
#include <cctype>
#include <fstream>
#include <ostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/workers/background_load.h"
#include "app/controls/controls.h"
#include "app/workers/grid_store.h"
#include "app/controls/startup.h"
#include "app/controls/sun_clock.h"
#include "app/controls/water_controls.h"
#include "read/load_pixel_grid.h"
#include "render/same_fields.h"
#include "support/fixtures.h"

namespace {

// One row of the key table. The keys are pressed in order up to the terminating NUL, and
// lastRequest is what the final key alone must return: "---0d" expects None, because the d after
// the 0 asks for nothing. keys is a bare pointer, so its text must outlive the tests, as literals
// and namespace-level strings do.
struct KeyCase {
    const char* keys;
    // What the keys change, from the starting view over a 10 x 10 picture.
    void (*change)(ViewState&);
    KeyRequest lastRequest = KeyRequest::None;
};

// Compares the fields the key table works on, plus the angle and the two grids. Grids are compared
// by address, so an equal copy held elsewhere fails. Doubles may differ by a few units in the last
// place, which leaves room for repeated steps such as two of 0.005. The key map, layers, water,
// light and message are not looked at here; tests about them check those fields themselves.
void expectSameView(const ViewState& got, const ViewState& want) {
    EXPECT_EQ(got.step, want.step);
    EXPECT_EQ(got.wireframe, want.wireframe);
    EXPECT_EQ(got.shaded, want.shaded);
    EXPECT_DOUBLE_EQ(got.spinX, want.spinX);
    EXPECT_DOUBLE_EQ(got.spinY, want.spinY);
    EXPECT_DOUBLE_EQ(got.spinZ, want.spinZ);
    EXPECT_DOUBLE_EQ(got.cellsPerUnit, want.cellsPerUnit);
    EXPECT_DOUBLE_EQ(got.heightDivisor, want.heightDivisor);
    EXPECT_DOUBLE_EQ(got.centerX, want.centerX);
    EXPECT_DOUBLE_EQ(got.centerY, want.centerY);
    EXPECT_DOUBLE_EQ(got.agx, want.agx);
    EXPECT_EQ(got.primaryGrid, want.primaryGrid);
    EXPECT_EQ(got.heightGrid, want.heightGrid);
}

class KeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyTest, LeavesTheViewAsTheKeyMapSays) {
    const KeyCase& c = GetParam();
    const PixelGrid grid = solidGrid(10, 10, 1, 2, 3);
    ViewState view = startingView(grid, nullptr, "p.bmp");
    // Copied before any key is pressed, so a case names just the fields its keys should change,
    // and a change to any other compared field fails the test.
    ViewState want = view;
    c.change(want);
    KeyRequest request = KeyRequest::None;
    // Overwrites the request at each key, so a request made earlier in the sequence is dropped and
    // the last key's answer is left to compare.
    for (const char* k = c.keys; *k; ++k) request = applyKey(view, static_cast<unsigned char>(*k));
    expectSameView(view, want);
    EXPECT_EQ(request, c.lastRequest);
}

std::string repeated(char key, int times) { return std::string(static_cast<size_t>(times), key); }

// Runs long enough to cross zero, which the table checks is not clamped. They are defined ahead of
// the suite that takes their c_str(), so they are built before the pointers are taken, and as
// constants with static storage they keep those pointers valid.
const std::string kTwelvePlus = repeated('+', 12), kThirteenPlus = repeated('+', 13);
const std::string kThirtyTwoP = repeated('p', 32), kThirtyThreeP = repeated('p', 33);

// A test name for a key sequence: each run of one key, named, with its count.
std::string keysName(const std::string& keys) {
    // GoogleTest needs names made of letters, digits and underscores that differ within the suite,
    // so symbols are spelled out. "vvvbbbbbbv" becomes vx3_bx6_v, and two spaces become spacex2,
    // distinct from the single space.
    std::string name;
    for (size_t k = 0; k < keys.size();) {
        const char key = keys[k];
        size_t run = 1;
        while (k + run < keys.size() && keys[k + run] == key) ++run;
        // run is at least 1, so k moves forward on each pass and the loop ends.
        k += run;
        // A key with no word of its own stands for itself, which keeps R and r apart. isdigit is
        // undefined for negative values other than EOF, hence the cast.
        const std::string token = key == '+'    ? "plus"
                                  : key == '-'  ? "minus"
                                  : key == ' '  ? "space"
                                  : key == '\t' ? "tab"
                                  : key == 27   ? "esc"
                                  : std::isdigit(static_cast<unsigned char>(key)) ? std::string("digit") + key
                                                : std::string(1, key);
        name += (name.empty() ? "" : "_") + token + (run > 1 ? "x" + std::to_string(run) : "");
    }
    return name;
}

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// KeyCase. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << keysName(c.keys); }

// The wanted numbers count from the starting view: stride 1, 128 cells a unit, height divisor 16,
// and a spin of 0.01 about z alone. Twelve + give 128 - 120 = 8 and a thirteenth gives -2; 32 p
// take 32 x 0.5 off 16 and reach 0. The stride does stop at its lower end: in "vvvbbbbbbv" it
// climbs to 4, six b bring it to 1 and no lower, and the last v makes it 2.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTest,
    testing::Values(
        KeyCase{"b", [](ViewState&) {}}, KeyCase{"vvvvv", [](ViewState& v) { v.step = 6; }},
        KeyCase{"vvvbbbbbbv", [](ViewState& v) { v.step = 2; }},
        KeyCase{kTwelvePlus.c_str(), [](ViewState& v) { v.cellsPerUnit = 8; }},
        KeyCase{kThirteenPlus.c_str(), [](ViewState& v) { v.cellsPerUnit = -2; }},
        KeyCase{"-", [](ViewState& v) { v.cellsPerUnit = 138; }},
        KeyCase{kThirtyTwoP.c_str(), [](ViewState& v) { v.heightDivisor = 0; }},
        KeyCase{kThirtyThreeP.c_str(), [](ViewState& v) { v.heightDivisor = -0.5; }},
        KeyCase{"l", [](ViewState& v) { v.heightDivisor = 16.5; }},
        KeyCase{" ", [](ViewState& v) { v.wireframe = true; }}, KeyCase{"  ", [](ViewState&) {}},
        KeyCase{"h", [](ViewState& v) { v.shaded = true; }}, KeyCase{"hh", [](ViewState&) {}},
        KeyCase{"8", [](ViewState& v) { v.spinX = 0.005; }}, KeyCase{"22", [](ViewState& v) { v.spinX = -0.01; }},
        KeyCase{"6", [](ViewState& v) { v.spinY = 0.005; }}, KeyCase{"4", [](ViewState& v) { v.spinY = -0.005; }},
        KeyCase{"9", [](ViewState& v) { v.spinZ = 0.015; }}, KeyCase{"1", [](ViewState& v) { v.spinZ = 0.005; }},
        KeyCase{"q", [](ViewState& v) { v.centerX -= 5; }}, KeyCase{"dd", [](ViewState& v) { v.centerX += 10; }},
        KeyCase{"s", [](ViewState& v) { v.centerY -= 5; }}, KeyCase{"z", [](ViewState& v) { v.centerY += 5; }},
        // Keys are case-sensitive; keys outside the map change nothing.
        KeyCase{"RVBZPQH+D", [](ViewState& v) { v.cellsPerUnit = 118; }}, KeyCase{"x7\t3", [](ViewState&) {}},
        // 5 stops every spin, and the spin keys start them again.
        KeyCase{"5", [](ViewState& v) { v.spinZ = 0; }}, KeyCase{"864295", [](ViewState& v) { v.spinZ = 0; }},
        KeyCase{"5662", [](ViewState& v) { v.spinX = -0.005, v.spinY = 0.01, v.spinZ = 0; }},
        // 0 puts back all that keys change, the stride too, and asks for the
        // start-up tilt; keys after it count from the start.
        KeyCase{"0", [](ViewState&) {}, KeyRequest::ResetOrientation},
        KeyCase{"8642++lpppqzzvvv 0", [](ViewState&) {}, KeyRequest::ResetOrientation},
        KeyCase{"---0d", [](ViewState& v) { v.centerX += 5; }},
        // Tab and a ask for the map view and the fit, which need the
        // orientation; they do nothing else here.
        KeyCase{"\t", [](ViewState&) {}, KeyRequest::ToggleMapView},
        KeyCase{"a", [](ViewState&) {}, KeyRequest::Fit},
        // r only asks for a reload; it does nothing else.
        KeyCase{"r", [](ViewState&) {}, KeyRequest::Reload}, KeyCase{"\x1b", [](ViewState&) {}, KeyRequest::Quit}),
    [](const testing::TestParamInfo<KeyCase>& info) { return keysName(info.param.keys); });

// Zoom steps in the map view are factors, not fixed amounts, so a key feels the same at any zoom.
// The zoom is set by hand to 32 times the start-up value to tell the two apart.
TEST(ApplyKey, InTheMapViewZoomAndPanKeysScaleWithTheZoom) {
    const PixelGrid grid = solidGrid(10, 10, 1, 2, 3);
    ViewState view = startingView(grid, nullptr, "p.bmp");
    view.mode = ViewMode::Map;
    view.cellsPerUnit = 4096;
    const double centerX = view.centerX, centerY = view.centerY;
    // One press at 4096 cells a unit does what it does at 128: 10 / 128 of
    // the zoom, and 5 / 128 of it across.
    applyKey(view, '+');
    // 4096 x 118 / 128 is 3776, where a fixed step of 10 would leave 4086.
    EXPECT_DOUBLE_EQ(view.cellsPerUnit, 4096 * 118.0 / 128);
    // Must undo + exactly, so it divides by the same factor. Adding 10 / 128 of the current 3776
    // would give 4071 and drift with each pair of presses.
    applyKey(view, '-');
    EXPECT_DOUBLE_EQ(view.cellsPerUnit, 4096);
    applyKey(view, 'd');
    applyKey(view, 's');
    // 5 x 4096 / 128 = 160 cells, in place of the 5 cells of the picture view.
    EXPECT_DOUBLE_EQ(view.centerX, centerX + 160);
    EXPECT_DOUBLE_EQ(view.centerY, centerY - 160);
    // At the start-up zoom the keys do what they do in the picture view.
    view.cellsPerUnit = 128;
    applyKey(view, '+');
    EXPECT_DOUBLE_EQ(view.cellsPerUnit, 118);
    applyKey(view, 'q');
    // The zoom is 118 by now, so this pan is 5 x 118 / 128, about 4.61 cells, on top of the 160
    // from before.
    EXPECT_DOUBLE_EQ(view.centerX, centerX + 160 - 5 * 118.0 / 128);
}

// The clamp belongs to applyKey as a whole, not to the stride keys: x is outside the key map, and
// 8 and r have nothing to do with the stride, yet all of them mend it.
TEST(ApplyKey, EveryKeyClampsTheStrideToOne) {
    const PixelGrid grid = solidGrid(4, 4, 0, 0, 0);
    ViewState view = startingView(grid, nullptr, "p.bmp");
    for (unsigned char key : {'x', 'v', '8', 'r'}) {
        // Set afresh for each key, since the one before left it at 1. For v the order shows: -3 +
        // 1 = -2 is then clamped to 1, while clamping first would end at 2.
        view.step = -3;
        applyKey(view, key);
        EXPECT_EQ(view.step, 1) << key;
    }
}

TEST(ApplyKey, ZeroRestoresTheStartingViewAndTheAngle) {
    const PixelGrid grid = solidGrid(10, 10, 1, 2, 3), heights = solidGrid(4, 4, 0, 0, 0);
    ViewState view = startingView(grid, &heights, "p.bmp");
    const ViewState start = view;
    // The angle is not moved by the keys below, so it is set by hand to show that 0 restores it as
    // well. The window id and generation are set to values that 0 must leave alone, because they
    // describe the running window and the loaded picture, not the way it is viewed.
    view.agx = 3.5;
    view.windowId = 7;
    view.primaryGeneration = 4;
    for (unsigned char key : {'9', '+', 'p', 'd', 'v', ' ', 'h'}) applyKey(view, key);
    EXPECT_EQ(applyKey(view, '0'), KeyRequest::ResetOrientation);
    expectSameView(view, start);
    EXPECT_EQ(view.primaryPath, "p.bmp");
    EXPECT_EQ(view.windowId, 7);
    EXPECT_EQ(view.primaryGeneration, 4u);
}

TEST(ApplyKey, ZeroShadesARunStartedShadedAgain) {
    const PixelGrid grid = solidGrid(10, 10, 1, 2, 3);
    ViewState view = startingView(grid, nullptr, "p.bmp");
    // Both are set, as for a run that starts shaded. With view.shaded alone, 0 would go back to an
    // unshaded start.
    view.shaded = view.start.shaded = true;
    applyKey(view, 'h');
    applyKey(view, '0');
    EXPECT_TRUE(view.shaded);
    EXPECT_TRUE(view.start.shaded);
}

TEST(ApplyKey, OAndUCastShadowsAndLightBySkyShadingTheReliefAndZeroBringsBackTheStart) {
    const PixelGrid grid = solidGrid(10, 10, 1, 2, 3);
    // Runs from both starting states, so each key is seen switching on and switching off. The 40
    // is there to show that 0 restores the rest of the daylight settings too.
    for (bool startedOn : {false, true}) {
        SCOPED_TRACE(startedOn);
        ViewState view = startingView(grid, nullptr, "p.bmp");
        view.daylight = view.start.daylight = {startedOn, startedOn, 40};
        view.shaded = view.start.shaded = startedOn;
        applyKey(view, 'o');
        EXPECT_EQ(view.daylight.castShadows, !startedOn);
        EXPECT_EQ(view.message, startedOn ? "shadows off\n" : "shadows on\n");
        // Started off, the relief was unshaded and o had to turn shading on for shadows to show.
        // Started on, switching shadows off must not take the shading away with them.
        EXPECT_TRUE(view.shaded);
        applyKey(view, 'u');
        EXPECT_EQ(view.daylight.skyLight, !startedOn);
        EXPECT_EQ(view.message, startedOn ? "sky light off\n" : "sky light on\n");
        EXPECT_TRUE(view.shaded);
        applyKey(view, '0');
        EXPECT_TRUE(sameFields(view.daylight, Daylight{startedOn, startedOn, 40}));
        EXPECT_EQ(view.shaded, startedOn);
    }
}

TEST(ApplyKey, LessAndMoreMoveTheSunHalfAnHourAndTheLightWithItAndZeroBringsItBack) {
    const PixelGrid grid = solidGrid(10, 10, 1, 2, 3);
    ViewState view = startingView(grid, nullptr, "p.bmp");
    // With no sun set the key explains itself in the message and leaves the light at its defaults.
    applyKey(view, '>');
    EXPECT_EQ(view.message, "no sun to move: --sun TIME sets one\n");
    EXPECT_TRUE(sameFields(view.light, Light{}));
    ZonedTime afternoon;
    ASSERT_TRUE(parseZonedTime("2027-06-21T16:00+02:00", afternoon));
    const SunClock paris{true, afternoon, 48.8566, 2.3522};
    // The clock and the light made from it go into both view and start, so 0 has a matching pair
    // to bring back.
    view.sun = view.start.sun = paris;
    view.light = view.start.light = sunLight(paris, Light{});
    applyKey(view, '>');
    applyKey(view, '>');
    applyKey(view, '<');
    // Two steps forward and one back leave one half hour, 30 x 60 = 1800 seconds, so 16:00 becomes
    // 16:30 at the same offset from UTC.
    EXPECT_EQ(view.sun.time.unixSeconds, afternoon.unixSeconds + 30 * 60);
    // rfind from position 0 can match only at the very start, so this is a prefix test. The angles
    // that follow in the text are checked as numbers below.
    EXPECT_EQ(view.message.rfind("sun at 2027-06-21 16:30 +02:00: azimuth ", 0), 0u) << view.message;
    const SunPosition later = sunPositionAt(afternoon.unixSeconds + 30 * 60, 48.8566, 2.3522);
    EXPECT_EQ(view.light.azimuth, later.azimuth);
    EXPECT_EQ(view.light.altitude, later.altitude);
    applyKey(view, '0');
    EXPECT_EQ(view.sun.time.unixSeconds, afternoon.unixSeconds);
    EXPECT_TRUE(sameFields(view.light, sunLight(paris, Light{})));
}

// Whether the key map is shown is not part of the start-up view, so 0 neither hides nor shows it;
// a second ? is what hides it.
TEST(ApplyKey, QuestionMarkTogglesTheKeyMapWhichZeroLeavesAsItIs) {
    const PixelGrid grid = solidGrid(10, 10, 1, 2, 3);
    ViewState view = startingView(grid, nullptr, "p.bmp");
    EXPECT_EQ(applyKey(view, '?'), KeyRequest::None);
    EXPECT_TRUE(view.keyMapShown);
    applyKey(view, '0');
    EXPECT_TRUE(view.keyMapShown);
    applyKey(view, '?');
    EXPECT_FALSE(view.keyMapShown);
    EXPECT_EQ(applyKey(view, 'f'), KeyRequest::ToggleFullScreen);
}

// Each special key leaves a view exactly as its letter does, from a view
// where every one of them has something to change.
TEST(ApplySpecialKey, ActsAsTheLetterItStandsFor) {
    const PixelGrid grid = solidGrid(10, 10, 1, 2, 3);
    const struct {
        SpecialKey key;
        unsigned char letter;
    } cases[] = {{SpecialKey::Left, 'q'},   {SpecialKey::Right, 'd'},    {SpecialKey::Down, 's'},
                 {SpecialKey::Up, 'z'},     {SpecialKey::PageUp, '+'},   {SpecialKey::PageDown, '-'},
                 {SpecialKey::Home, '0'},   {SpecialKey::F1, '?'},       {SpecialKey::F11, 'f'}};
    for (const auto& c : cases) {
        ViewState byKey = startingView(grid, nullptr, "p.bmp");
        // Moves the view off its start first, because Home and 0 would otherwise have nothing to
        // undo and would agree even if one of them did nothing.
        applyKeys(byKey, "8+pdv");
        ViewState byLetter = byKey;
        EXPECT_EQ(applySpecialKey(byKey, c.key), applyKey(byLetter, c.letter)) << c.letter;
        expectSameView(byKey, byLetter);
        // Checked apart because expectSameView leaves this field out, and it is the one F1
        // changes.
        EXPECT_EQ(byKey.keyMapShown, byLetter.keyMapShown) << c.letter;
    }
    ViewState view = startingView(grid, nullptr, "p.bmp");
    const ViewState start = view;
    for (SpecialKey key : {SpecialKey::F2, SpecialKey::End, SpecialKey::Insert})
        EXPECT_EQ(applySpecialKey(view, key), KeyRequest::None);
    // F9 asks for the solid and leaves the view, which it prints, alone.
    EXPECT_EQ(applySpecialKey(view, SpecialKey::F9), KeyRequest::WriteSolid);
    expectSameView(view, start);
}

// A reload as the viewer makes it, in the background, waited for.
bool reloadPrimaryGrid(ViewState& view, GridStore& grids, std::string& reason) {
    // start can refuse at once, and a read can fail later; both end here as false with a reason.
    // In either case adoptReloadedGrid is not reached, so the view and the store keep the picture
    // they had.
    BackgroundLoader loader;
    if (!loader.start(view.primaryPath, reason)) return false;
    std::optional<FinishedLoad> finished;
    while (!(finished = loader.takeFinished())) std::this_thread::yield();
    if (!finished->read) {
        reason = finished->reason;
        return false;
    }
    adoptReloadedGrid(view, grids, std::move(finished->grid));
    return true;
}

// Starts from a 3 x 2 red picture loaded from disk, with a separate height grid. The view points
// into grids and heights, which are members so that they live as long as it does, and each test
// gets a fresh set.
class ReloadTest : public testing::Test {
protected:
    void SetUp() override {
        path = dir.writeBitmap("p.bmp", solidGrid(3, 2, 255, 0, 0));
        std::string reason;
        ASSERT_TRUE(loadPixelGrid(grids.first, path, reason));
        view = startingView(grids.first, &heights, path);
    }

    TempDir dir;
    std::string path;
    GridStore grids;
    PixelGrid heights = solidGrid(2, 2, 9, 9, 9);
    ViewState view;
};

TEST_F(ReloadTest, ShowsTheRewrittenFileAndKeepsCentreAndHeights) {
    dir.writeBitmap("p.bmp", solidGrid(5, 4, 0, 0, 255));
    std::string reason;
    ASSERT_TRUE(reloadPrimaryGrid(view, grids, reason)) << reason;
    // The view must move to the new grid, and the first grid's samples must be gone, so that two
    // pictures are not held at once. The generation goes from 0 to 1.
    EXPECT_EQ(view.primaryGrid, &grids.reloaded);
    EXPECT_EQ(view.primaryGeneration, 1u);
    EXPECT_EQ(view.primaryGrid->width, 5);
    // at takes the row first: row 3, column 4 is the last pixel of the 5 x 4 picture.
    EXPECT_EQ(view.primaryGrid->at(3, 4).b, 255);
    EXPECT_TRUE(grids.first.samples.empty());
    EXPECT_EQ(view.heightGrid, &heights);
    // Still centred on the 3 x 2 start-up picture (padded width 6).
    EXPECT_DOUBLE_EQ(view.centerX, 3);
    EXPECT_DOUBLE_EQ(view.centerY, 1);
}

TEST_F(ReloadTest, ZeroCentresOnTheReloadedPicture) {
    dir.writeBitmap("p.bmp", solidGrid(9, 40, 0, 0, 255));
    std::string reason;
    ASSERT_TRUE(reloadPrimaryGrid(view, grids, reason)) << reason;
    // The reload alone keeps the old centre. 0 then takes half of the new padded width and height,
    // 10 / 2 and 40 / 2, without going back to the first grid or counting as another reload.
    applyKey(view, '0');
    EXPECT_EQ(view.primaryGrid, &grids.reloaded);
    EXPECT_EQ(view.heightGrid, &heights);
    EXPECT_EQ(view.primaryGeneration, 1u);
    // Padded width 10.
    EXPECT_DOUBLE_EQ(view.centerX, 5);
    EXPECT_DOUBLE_EQ(view.centerY, 20);
}

TEST_F(ReloadTest, FailureKeepsThePicture) {
    // Removes the file so that the read fails. The old grid must still be whole, down to its last
    // pixel, and the generation must not move.
    unlink(path.c_str());
    std::string reason;
    EXPECT_FALSE(reloadPrimaryGrid(view, grids, reason));
    EXPECT_EQ(reason, "cannot open: No such file or directory");
    EXPECT_EQ(view.primaryGrid, &grids.first);
    EXPECT_EQ(view.primaryGeneration, 0u);
    EXPECT_EQ(grids.first.at(1, 2).r, 255);
}

// The second number in statm is the resident size, counted in pages, so the first is read just to
// get past it.
size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    size_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

TEST_F(ReloadTest, ThousandReloadsDoNotGrowMemory) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer holds freed memory back; its leak check covers this build";
#endif
    // A 1 MiB grid, so a leak of one grid per reload would show as 1 GiB.
    dir.writeBitmap("p.bmp", solidGrid(512, 512, 10, 20, 30));
    std::string reason;
    // Ten reloads come first so that the allocator and the threads reach their steady size before
    // the measurement. After that, 1000 more may add less than 8 MiB in all, far below what one
    // leaked grid per reload would take.
    for (int k = 0; k < 10; ++k) ASSERT_TRUE(reloadPrimaryGrid(view, grids, reason)) << reason;
    const size_t settled = residentBytes();
    for (int k = 0; k < 1000; ++k) ASSERT_TRUE(reloadPrimaryGrid(view, grids, reason)) << reason;
    EXPECT_LT(residentBytes(), settled + (8u << 20));
}

}  // namespace

namespace {

TEST(ApplyKey, YShowsAndHidesTheLayersAndZeroShowsThemAgain) {
    const PixelGrid grid = solidGrid(10, 10, 1, 2, 3);
    // One default layer is enough, since the key flips a flag and does not touch the layers.
    const std::vector<VectorLayer> layers(1);
    ViewState view = startingView(grid, nullptr, "p.bmp");
    view.layers = &layers;
    EXPECT_TRUE(view.layersShown);
    EXPECT_EQ(applyKey(view, 'y'), KeyRequest::None);
    EXPECT_FALSE(view.layersShown);
    applyKey(view, 'y');
    EXPECT_TRUE(view.layersShown);
    applyKey(view, 'y');
    applyKey(view, '0');
    EXPECT_TRUE(view.layersShown);
    // Hiding and showing must not drop the pointer, or there would be nothing left to show.
    EXPECT_EQ(view.layers, &layers);
}

}  // namespace

namespace {

// Steps are a twentieth of the range from lowest to highest. The heights here run from 1000 to
// 3000 m, so a step is 100 m; the plain picture has no elevation range and counts over 0 to 255,
// so two steps are 2 x 12.75 = 25.5, with no unit.
TEST(ApplyKey, WRaisesAndCapitalWLowersTheWaterATwentiethOfTheHeightsAtATime) {
    PixelGrid dem = solidGrid(4, 4, 1, 1, 1);
    dem.fineHeights.assign(dem.samples.size(), 10.0f);
    dem.elevation = ElevationRange{1000, 3000, "m", true};
    const PixelGrid picture = solidGrid(4, 4, 1, 1, 1);
    struct Case {
        const PixelGrid* grid;
        std::string keys;
        bool shown;
        double level;
        std::string lastLine;
    };
    // The first w starts from the lowest height and goes one step up. W may bring the water down
    // to 1000 and still show it; one more turns it off, and W with no water says nothing. Twenty w
    // reach 3000, and the other five of the 25 stay there.
    const Case cases[] = {
        {&dem, "w", true, 1100, "water at 1100 m\n"},
        {&dem, "www", true, 1300, "water at 1300 m\n"},
        {&dem, "wwW", true, 1100, "water at 1100 m\n"},
        {&dem, "wW", true, 1000, "water at 1000 m\n"},
        {&dem, "wWW", false, 0, "water off\n"},
        {&dem, "W", false, 0, ""},
        {&dem, std::string(25, 'w'), true, 3000, "water at 3000 m\n"},
        {&dem, "ww0", false, 0, ""},
        {&picture, "ww", true, 25.5, "water at 25.5\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ViewState view = startingView(*c.grid, nullptr, "p.tif");
        for (const char key : c.keys) {
            // Cleared before each key so that the comparison sees what the last key said, or that
            // it said nothing.
            view.message.clear();
            applyKey(view, static_cast<unsigned char>(key));
        }
        EXPECT_EQ(view.water.shown, c.shown);
        // A level is compared only while water is shown, so the 0 in the other rows is a filler.
        // The tolerance allows for the rounding of repeated steps.
        if (c.shown) {
            EXPECT_NEAR(view.water.level, c.level, 1e-9);
        }
        EXPECT_EQ(view.message, c.lastLine);
    }
}

TEST(ApplyKey, ZeroBringsBackTheWaterTheRunStartedWith) {
    const PixelGrid picture = solidGrid(4, 4, 1, 1, 1);
    ViewState view = startingView(picture, nullptr, "p.bmp");
    startWater(view, 40);
    EXPECT_EQ(view.message, "water at 40\n");
    applyKey(view, 'W');
    applyKey(view, 'W');
    // 40 - 2 x 12.75 = 14.5.
    EXPECT_NEAR(view.water.level, 14.5, 1e-9);
    applyKey(view, '0');
    EXPECT_TRUE(view.water.shown);
    // Compared exactly, because 0 restores the level the run started with and does not step back
    // up to it.
    EXPECT_EQ(view.water.level, 40);
}

}  // namespace
