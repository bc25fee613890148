// The keys a desktop program is expected to have, through the real binary.
#include <gtest/gtest.h>

#include "support/viewer_fixture.h"

namespace {

class DesktopTest : public ViewerTest {
protected:
    void SetUp() override {
        start({EXAMPLES_DIR "/hills.bmp"});
        holdStill();
        startPicture = settledPicture();
    }

    // Whether the window comes to be w x h at (x, y) within ten seconds.
    bool windowBecomes(int gx, int gy, int w, int h) {
        for (int attempt = 0; attempt < 200; ++attempt) {
            const XClient::Geometry g = x.geometry(window);
            if (g.x == gx && g.y == gy && g.width == w && g.height == h) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    XClient::Picture startPicture;
};

// Each special key leads where its letter leads, and the opposite letter
// brings the start back.
TEST_F(DesktopTest, ArrowsPagingAndHomeGoWhereTheirLettersGo) {
    const struct {
        const char* key;
        const char* letter;
        const char* back;
    } cases[] = {{"Left", "q", "d"},      {"Right", "d", "q"},       {"Down", "s", "z"},
                 {"Up", "z", "s"},        {"Prior", "KP_Add", "minus"}, {"Next", "minus", "KP_Add"}};
    for (const auto& c : cases) {
        const XClient::Picture moved = pictureChangedBy(c.key, startPicture);
        EXPECT_EQ(pictureChangedBy(c.back, moved).rgb, startPicture.rgb) << c.key;
        EXPECT_EQ(pictureChangedBy(c.letter, startPicture).rgb, moved.rgb) << c.key;
        EXPECT_EQ(pictureChangedBy(c.back, moved).rgb, startPicture.rgb) << c.key;
    }
    // Home, as 0, brings back the start-up view, spins and tilt included:
    // stopped again and both keys taken between the same two frames.
    const XClient::Picture moved = pictureChangedBy("d", startPicture);
    viewer->pause();
    x.typeKey(window, "Home");
    x.typeKey(window, "5");
    std::this_thread::sleep_for(100ms);
    viewer->resume();
    const XClient::Picture home = pictureChangedBy([] {}, moved);
    restartHeldStill();
    EXPECT_EQ(settledPicture().rgb, home.rgb);
}

TEST_F(DesktopTest, FOneShowsTheKeyMapOverThePictureAndHidesItAgain) {
    const XClient::Picture shown = pictureChangedBy("F1", startPicture);
    EXPECT_NE(shown.rgb, startPicture.rgb);
    EXPECT_EQ(pictureChangedBy("F1", shown).rgb, startPicture.rgb);
}

TEST_F(DesktopTest, FAndElevenFillTheScreenAndGiveTheWindowBack) {
    for (const char* key : {"f", "F11"}) {
        x.typeKey(window, key);
        EXPECT_TRUE(windowBecomes(0, 0, 1280, 1024)) << key;
        x.typeKey(window, key);
        EXPECT_TRUE(windowBecomes(0, 0, 640, 640)) << key;
    }
}

}  // namespace
