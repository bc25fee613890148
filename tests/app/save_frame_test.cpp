// F12 in the real viewer, driven through a private X server.
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/fixtures.h"
#include "support/png_file.h"
#include "support/viewer_fixture.h"
#include "support/window_frames.h"

namespace {

using namespace std::chrono_literals;

// The picture held still by --keys, so that every frame is its first.
TEST_F(ViewerTest, F12SavesTheFrameShownUnderTheNextFreeNumber) {
    TempDir folder;
    // Takes the first number with bytes that are no PNG, so the end of the test can tell whether
    // it was overwritten.
    folder.writeBytes("pic-001.png", {'o', 'l', 'd'});
    const PixelGrid grid = noisyGrid(64, 48, 7);
    const std::string picture = dir.writeBitmap("pic.bmp", grid);
    start({"--keys", "5", picture}, {}, folder.path(""));
    const XClient::Picture shown = settledPicture();
    x.typeKey(window, "F12");
    ASSERT_TRUE(viewer->waitForOutput("reliefscope: saved pic-002.png\n", 20s)) << viewer->standardError();
    const PngPixels saved = readPng(folder.path("pic-002.png"));
    EXPECT_EQ(saved.width, 640);
    EXPECT_EQ(saved.height, 640);
    // EXPECT_TRUE on the comparison keeps a failure from printing all the pixels. The file is held
    // against a frame drawn by the test and, below, against what the window showed.
    EXPECT_TRUE(saved.rgb == windowFrame(grid, nullptr, false, "5", 1));
    EXPECT_TRUE(saved.rgb == shown.rgb);
    x.typeKey(window, "F12");
    ASSERT_TRUE(viewer->waitForOutput("reliefscope: saved pic-003.png\n", 20s));
    EXPECT_TRUE(readPng(folder.path("pic-003.png")).rgb == saved.rgb);

    // At the window's size, whatever it is.
    x.resize(window, 320, 200);
    // The resize has already been sent, so the action is empty and the call just gets a picture
    // that differs from the earlier one.
    const XClient::Picture resized = pictureChangedBy([] {}, shown);
    x.typeKey(window, "F12");
    ASSERT_TRUE(viewer->waitForOutput("reliefscope: saved pic-004.png\n", 20s));
    const PngPixels small = readPng(folder.path("pic-004.png"));
    EXPECT_EQ(small.width, 320);
    EXPECT_EQ(small.height, 200);
    EXPECT_TRUE(small.rgb == resized.rgb);
    // Drawn without a display at that size, the frame is the window's too.
    ViewerProcess offscreen({"--output", folder.path("offscreen.png"), "--size", "320x200", "--keys", "5", picture}, "");
    // The offscreen run has to end before its file is read.
    EXPECT_EQ(offscreen.waitForExit(60s), 0) << offscreen.standardError();
    EXPECT_TRUE(readPng(folder.path("offscreen.png")).rgb == resized.rgb);

    // With the key map over the relief, the picture saved holds it too.
    const XClient::Picture withKeyMap = pictureChangedBy("F1", resized);
    x.typeKey(window, "F12");
    ASSERT_TRUE(viewer->waitForOutput("reliefscope: saved pic-005.png\n", 20s));
    EXPECT_TRUE(readPng(folder.path("pic-005.png")).rgb == withKeyMap.rgb);

    // The whole list is compared, so a skipped number or a leftover temporary file would fail
    // here.
    EXPECT_EQ(namesIn(folder.path("")), (std::set<std::string>{"pic-001.png", "pic-002.png", "pic-003.png", "pic-004.png",
                                                                "pic-005.png", "offscreen.png"}));
    // Width 0 shows that the file still does not read as a PNG.
    EXPECT_EQ(readPng(folder.path("pic-001.png")).width, 0);
    EXPECT_EQ(viewer->standardError(), "");
    expectAnsweringUntilEscape();
}

TEST_F(ViewerTest, F12InAFolderThatCannotBeWrittenSaysSoAndTheViewerGoesOn) {
    // Linux lets nobody create files in /sys, not even root, so the save fails whoever runs the
    // test.
    start({"--keys", "5", dir.writeBitmap("pic.bmp", noisyGrid(64, 48, 7))}, {}, "/sys");
    settledPicture();
    x.typeKey(window, "F12");
    const std::string start = "reliefscope: pic-NNN.png: cannot create a file in its folder: ";
    // Waits up to 200 x 50 ms = 10 s for a line break, so that half a message is not compared.
    for (int attempt = 0; attempt < 200 && viewer->standardError().find('\n') == std::string::npos; ++attempt)
        std::this_thread::sleep_for(50ms);
    const std::string error = viewer->standardError();
    // rfind from position 0 tests for the beginning alone, leaving the system's own reason after
    // it open.
    EXPECT_EQ(error.rfind(start, 0), 0u) << error;
    // The first line break is also the last character, so there is exactly one line.
    EXPECT_EQ(error.find('\n'), error.size() - 1) << error;
    EXPECT_EQ(viewer->standardOutput().find("saved"), std::string::npos);
    expectAnsweringUntilEscape();
}

}  // namespace
