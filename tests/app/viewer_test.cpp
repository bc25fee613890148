// The real binary, driven through a private X server as a user would drive it.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/controls/help.h"
#include "support/viewer_fixture.h"
#include "support/draw_counter.h"
#include "support/fixtures.h"
#include "support/raster_files.h"
#include "support/viewer_process.h"
#include "support/x_server.h"
#include "support/x_window.h"

namespace {

using namespace std::chrono_literals;

const std::string kUsage = "faut balancer un fichier .bmp sur le programme\nque vous venez d'executer :)\n";

constexpr Rgb kRed{200, 40, 40};

// What line is printed right after in out: "angle" when it follows the
// running angle text, "line" when it follows a newline, "" when it is not
// printed that way.
std::string printedAfter(const std::string& out, const std::string& line) {
    const size_t at = out.find(line);
    if (at == std::string::npos || at == 0) return "";
    if (out[at - 1] == '\n') return "line";
    const std::string angle = "\ragx = ";
    const size_t start = out.rfind(angle, at);
    if (start == std::string::npos || out.find_first_not_of("-.0123456789", start + angle.size()) != at) return "";
    return "angle";
}

TEST_F(ViewerTest, WithoutAPictureItPrintsTheUsageAndFails) {
    for (const std::string& display : {std::string(), server.display()}) {
        ViewerProcess run({}, display);
        EXPECT_EQ(run.waitForExit(20s), 1);
        EXPECT_EQ(run.standardOutput(), kUsage);
        EXPECT_EQ(run.standardError(), "");
    }
    EXPECT_FALSE(x.hasWindow("reliefscope"));
}

TEST_F(ViewerTest, HelpPrintsTheKeyMapWithoutADisplay) {
    for (const char* option : {"--help", "-h"}) {
        ViewerProcess run({option}, "");
        EXPECT_EQ(run.waitForExit(20s), 0);
        EXPECT_EQ(run.standardOutput(), helpText());
        EXPECT_NE(run.standardOutput().find("  Esc      quit\n"), std::string::npos);
    }
}

TEST_F(ViewerTest, ABadOptionIsNamedOnOneLineWithTheUsage) {
    const struct {
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {{"--bogus", EXAMPLES_DIR "/hills.bmp"}, "reliefscope: unknown option '--bogus'\n"},
        {{EXAMPLES_DIR "/hills.bmp", "--keys"}, "reliefscope: option '--keys' needs a value\n"},
        {{"-display"}, "reliefscope: option '-display' needs a value\n"},
        {{"--\x1b[31m"}, "reliefscope: unknown option '--\\x1b[31m'\n"},
    };
    for (const auto& c : cases) {
        ViewerProcess run(c.args, server.display());
        EXPECT_EQ(run.waitForExit(20s), 2);
        EXPECT_EQ(run.standardError(), c.line + "Usage: reliefscope [OPTION]... PICTURE [HEIGHTS]\n");
        EXPECT_EQ(run.standardOutput(), "");
    }
    // After "--" an option's name is a file's.
    ViewerProcess run({"--", "--shade"}, server.display());
    EXPECT_EQ(run.waitForExit(20s), 1);
    EXPECT_EQ(run.standardError(), "reliefscope: --shade: cannot open: No such file or directory\n");
    EXPECT_FALSE(x.hasWindow("reliefscope"));
}

// Held still by --keys, so that its frames settle.
TEST_F(ViewerTest, GlutsOwnOptionsReachGlut) {
    viewer = std::make_unique<ViewerProcess>(
        std::vector<std::string>{"-display", server.display(), "--keys", "5", EXAMPLES_DIR "/hills.bmp", "-geometry",
                                 "300x200+10+20"},
        "");
    window = x.waitForWindow("reliefscope", 20s);
    ASSERT_NE(window, 0u) << viewer->standardError();
    const XClient::Geometry g = x.geometry(window);
    EXPECT_EQ(g.width, 300);
    EXPECT_EQ(g.height, 200);
    EXPECT_EQ(g.x, 10);
    EXPECT_EQ(g.y, 20);
    expectAnsweringUntilEscape();
}

TEST_F(ViewerTest, VersionPrintsTheVersionWithoutADisplay) {
    ViewerProcess run({"--version"}, "");
    EXPECT_EQ(run.waitForExit(20s), 0);
    EXPECT_EQ(run.standardOutput(), kVersionLine);
    const std::string version = run.standardOutput().substr(std::string("reliefscope ").size());
    EXPECT_EQ(version.find_first_not_of("0123456789."), version.size() - 1) << version;
    EXPECT_EQ(run.standardError(), "");
}

TEST_F(ViewerTest, AnUnreadablePictureIsReportedAndEndsTheRun) {
    const std::string absent = dir.path("absent.bmp");
    const std::string shortFile = dir.writeBytes("short.bmp", {'B', 'M'});
    const std::string good = dir.writeBitmap("good.bmp", solidGrid(4, 4, 1, 2, 3));
    const std::string hostile = dir.path("new\nline \x1b[31mred\xff.bmp");
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{absent}, "reliefscope: " + absent + ": cannot open: No such file or directory\n"},
        {{shortFile}, "reliefscope: " + shortFile + ": file too short for a bitmap header (2 bytes)\n"},
        {{good, absent}, "reliefscope: " + absent + ": cannot open: No such file or directory\n"},
        // A name cannot break the line or steer the terminal.
        {{hostile},
         "reliefscope: " + dir.path("new\\nline \\x1b[31mred\\xff.bmp") + ": cannot open: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        ViewerProcess run(c.args, server.display());
        EXPECT_EQ(run.waitForExit(20s), 1);
        EXPECT_EQ(run.standardError(), c.error);
        EXPECT_EQ(run.standardOutput(), "");
    }
    EXPECT_FALSE(x.hasWindow("reliefscope"));
}

TEST_F(ViewerTest, PrintsThePaddedWidthAndHeightThenTheAngle) {
    const struct {
        int32_t width, height;
        std::string line;
    } cases[] = {{255, 200, "258 x 200\n"}, {101, 80, "102 x 80\n"}, {100, 80, "100 x 80\n"}};
    for (const auto& c : cases) {
        ViewerProcess run({dir.writeBitmap("p.bmp", solidGrid(c.width, c.height, 9, 9, 9))}, server.display());
        ASSERT_TRUE(run.waitForOutput("\ragx = 0.000000\ragx = 0.000000", 20s)) << run.standardError();
        EXPECT_EQ(run.standardOutput().rfind(c.line + "\ragx = 0.000000", 0), 0u);
    }
}

TEST_F(ViewerTest, OpensA640SquareWindowAtTheTopLeft) {
    start({EXAMPLES_DIR "/hills.bmp"});
    const XClient::Geometry g = x.geometry(window);
    EXPECT_EQ(g.x, 0);
    EXPECT_EQ(g.y, 0);
    EXPECT_EQ(g.width, 640);
    EXPECT_EQ(g.height, 640);
    EXPECT_EQ(x.title(window), "reliefscope");
}

TEST_F(ViewerTest, ShowsThePictureColoursOnBlack) {
    start({dir.writeBitmap("red.bmp", solidGrid(128, 128, kRed.r, kRed.g, kRed.b))});
    const Coverage c = coverageOf(drawnPicture(), kRed);
    EXPECT_EQ(c.other, 0u);
    EXPECT_GT(c.matching, 30000u);
}

TEST_F(ViewerTest, TheReliefIsTiltedSixtyDegrees) {
    start({dir.writeBitmap("red.bmp", solidGrid(128, 128, kRed.r, kRed.g, kRed.b))});
    holdStill();
    // The flat 127 x 127-cell square spans 127/128 of a unit, 320 pixels a
    // unit, each way; tilted 60 degrees it shows cos 60 of that area,
    // however far it has turned about z.
    const double side = 127.0 / 128 * 320;
    EXPECT_NEAR(coverageOf(settledPicture(), kRed).matching / (side * side), 0.5, 0.02);
}

TEST_F(ViewerTest, TwoPicturesTakeColoursFromTheFirstAndTheExtentFromTheSecond) {
    const std::string red = dir.writeBitmap("red.bmp", solidGrid(128, 128, kRed.r, kRed.g, kRed.b));
    const std::string small = dir.writeBitmap("small.bmp", solidGrid(32, 32, 90, 90, 90));
    auto coverageFor = [&](const std::vector<std::string>& args) {
        start(args);
        holdStill();
        const Coverage c = coverageOf(settledPicture(), kRed);
        viewer.reset();
        return c;
    };
    const Coverage one = coverageFor({red});
    const Coverage two = coverageFor({red, small});
    const Coverage three = coverageFor({red, small, small});
    EXPECT_EQ(two.other, 0u);
    // A 32 x 32 height picture ends the relief at a sixteenth of the area.
    EXPECT_GT(two.matching, one.matching / 32);
    EXPECT_LT(two.matching, one.matching / 8);
    // With three pictures the heights come from the first again.
    EXPECT_NEAR(three.matching / double(one.matching), 1, 0.03);
}

TEST_F(ViewerTest, TheReliefStretchesWithTheWindow) {
    start({dir.writeBitmap("red.bmp", solidGrid(128, 128, kRed.r, kRed.g, kRed.b))});
    holdStill();
    const Coverage square = coverageOf(settledPicture(), kRed);
    x.resize(window, 800, 400);
    const Coverage wide = coverageOf(settledPicture(), kRed);
    EXPECT_NEAR((wide.maxX - wide.minX) / double(square.maxX - square.minX), 800 / 640.0, 0.03);
    EXPECT_NEAR((wide.maxY - wide.minY) / double(square.maxY - square.minY), 400 / 640.0, 0.03);
}

TEST_F(ViewerTest, KeysVisiblyChangeThePicture) {
    start({EXAMPLES_DIR "/hills.bmp"});
    holdStill();
    XClient::Picture before = settledPicture();
    for (const char* key : {"v", "space", "KP_Add"}) {
        XClient::Picture after = pictureChangedBy(key, before);
        EXPECT_NE(after.rgb, before.rgb) << key;
        before = std::move(after);
    }
}

// A pyramid of heights under one colour: lit, its north and west faces show
// one brighter colour and its south and east faces one darker.
constexpr Rgb kSand{200, 160, 120};

std::vector<std::string> pyramidPictures(const TempDir& dir) {
    const PixelGrid heights = gridOf(128, 128, [](int32_t i, int32_t j) {
        const auto h = static_cast<uint8_t>(255 - 3 * std::max(std::abs(i - 64), std::abs(j - 64)));
        return makeSample(h, h, h);
    });
    return {dir.writeBitmap("sand.bmp", solidGrid(128, 128, kSand.r, kSand.g, kSand.b)),
            dir.writeBitmap("pyramid.bmp", heights)};
}

// The colours that each cover a tenth or more of what is drawn, which the
// turn of the relief does not change.
std::map<std::vector<uint8_t>, size_t> mainColours(const XClient::Picture& picture) {
    std::map<std::vector<uint8_t>, size_t> pixels;
    size_t drawn = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t* p = picture.at(x, y);
            if (p[0] || p[1] || p[2]) ++pixels[{p, p + 3}], ++drawn;
        }
    for (auto colour = pixels.begin(); colour != pixels.end();)
        colour = colour->second * 10 < drawn ? pixels.erase(colour) : std::next(colour);
    return pixels;
}

std::vector<std::vector<uint8_t>> keysOf(const std::map<std::vector<uint8_t>, size_t>& colours) {
    std::vector<std::vector<uint8_t>> keys;
    for (const auto& [colour, pixels] : colours) keys.push_back(colour);
    return keys;
}

TEST_F(ViewerTest, HShadesTheReliefAndAgainShowsItPlain) {
    start(pyramidPictures(dir));
    holdStill();
    const XClient::Picture plain = settledPicture();
    EXPECT_EQ(coverageOf(plain, kSand).other, 0u);
    const XClient::Picture shaded = pictureChangedBy("h", plain);
    const auto colours = keysOf(mainColours(shaded));
    ASSERT_EQ(colours.size(), 2u);
    // Sorted: the darker faces first.
    for (int k = 0; k < 3; ++k) {
        const uint8_t sand[3] = {kSand.r, kSand.g, kSand.b};
        EXPECT_LT(colours[0][k], sand[k]);
        EXPECT_GT(colours[1][k], sand[k]);
    }
    EXPECT_EQ(pictureChangedBy("h", shaded).rgb, plain.rgb);
}

TEST_F(ViewerTest, ShadeStartsAsIfHWerePressedFirst) {
    const std::vector<std::string> pictures = pyramidPictures(dir);
    std::vector<std::string> withOption = pictures;
    withOption.insert(withOption.begin() + 1, "--shade");
    start(withOption);
    holdStill();
    const XClient::Picture started = settledPicture();
    EXPECT_EQ(coverageOf(pictureChangedBy("h", started), kSand).other, 0u);
    viewer.reset();

    start(pictures);
    x.typeKey(window, "h");
    holdStill();
    const XClient::Picture pressed = settledPicture();
    // The relief has turned further in one run than in the other.
    EXPECT_EQ(keysOf(mainColours(started)), keysOf(mainColours(pressed)));
    EXPECT_EQ(mainColours(started).size(), 2u);
}

TEST_F(ViewerTest, TheAngleGrowsBySpinXOnceAFrame) {
    // 199 rows walked a frame: an angle that grew by row would show it.
    start({dir.writeBitmap("p.bmp", solidGrid(16, 200, 9, 9, 9))});
    ASSERT_TRUE(viewer->waitForOutput("\ragx = 0.000000", 20s));
    x.typeKey(window, "8");
    ASSERT_TRUE(viewer->waitForOutput("\ragx = 0.050000", 20s));
    std::vector<double> angles;
    const std::string out = viewer->standardOutput();
    for (size_t at = out.find("\ragx = "); at != std::string::npos; at = out.find("\ragx = ", at + 1))
        angles.push_back(std::stod(out.substr(at + 7)));
    const auto firstTurn = std::find_if(angles.begin(), angles.end(), [](double a) { return a != 0; });
    ASSERT_NE(firstTurn, angles.end());
    EXPECT_NEAR(*firstTurn, 0.005, 1e-9);
    for (auto a = firstTurn + 1; a < angles.end() && *a <= 0.05; ++a) EXPECT_NEAR(*a - a[-1], 0.005, 2e-6);
}

TEST_F(ViewerTest, MouseButtonsArePrintedAfterTheAngle) {
    start({dir.writeBitmap("p.bmp", solidGrid(16, 16, 9, 9, 9))});
    ASSERT_TRUE(viewer->waitForOutput("\ragx = ", 20s));
    x.pressButton(window, Button1, 10, 20);
    x.releaseButton(window, Button1, 10, 20);
    ASSERT_TRUE(viewer->waitForOutput("relacher", 20s));
    // Each line follows the angle text (or the line before it) and ends it.
    const std::string out = viewer->standardOutput();
    EXPECT_EQ(printedAfter(out, "Le boutton 0 a ete enfoncer en 10, 20\n"), "angle") << out;
    EXPECT_NE(printedAfter(out, "Le boutton 0 a ete relacher en 10, 20\n"), "") << out;
}

// The area of the flat red 127 x 127-cell square face on, at 320 pixels a
// unit.
constexpr double kRedSquareArea = (127.0 / 128 * 320) * (127.0 / 128 * 320);

TEST_F(ViewerTest, ALeftDragTurnsAboutTheScreensAxesAndPrintsBothLines) {
    start({dir.writeBitmap("red.bmp", solidGrid(128, 128, kRed.r, kRed.g, kRed.b))});
    holdStill();
    const XClient::Picture tilted = settledPicture();
    // 120 pixels down, 60 degrees about the screen's horizontal axis: the
    // near edge follows the pointer down, which undoes the start-up tilt,
    // whatever the spin about z did before.
    x.drag(window, Button1, 320, 200, 320, 320);
    ASSERT_TRUE(viewer->waitForOutput("Le boutton 0 a ete relacher en 320, 320\n", 20s));
    EXPECT_NE(viewer->standardOutput().find("Le boutton 0 a ete enfoncer en 320, 200\n"), std::string::npos);
    const XClient::Picture faceOn = settledPicture();
    EXPECT_NE(faceOn.rgb, tilted.rgb);
    EXPECT_NEAR(coverageOf(faceOn, kRed).matching / kRedSquareArea, 1, 0.02);
    // 120 pixels across, 60 degrees about the screen's vertical axis.
    x.drag(window, Button1, 200, 300, 320, 300);
    ASSERT_TRUE(viewer->waitForOutput("Le boutton 0 a ete relacher en 320, 300\n", 20s));
    EXPECT_NEAR(coverageOf(settledPicture(), kRed).matching / kRedSquareArea, 0.5, 0.02);
}

TEST_F(ViewerTest, ARightDragMovesThePictureWithThePointer) {
    start({dir.writeBitmap("red.bmp", solidGrid(128, 128, kRed.r, kRed.g, kRed.b))});
    holdStill();
    const Coverage before = coverageOf(settledPicture(), kRed);
    x.drag(window, Button3, 300, 300, 360, 340);
    ASSERT_TRUE(viewer->waitForOutput("Le boutton 2 a ete relacher en 360, 340\n", 20s));
    EXPECT_NE(viewer->standardOutput().find("Le boutton 2 a ete enfoncer en 300, 300\n"), std::string::npos);
    const Coverage after = coverageOf(settledPicture(), kRed);
    EXPECT_NEAR(after.minX - before.minX, 60, 1);
    EXPECT_NEAR(after.maxX - before.maxX, 60, 1);
    EXPECT_NEAR(after.minY - before.minY, 40, 1);
    EXPECT_NEAR(after.maxY - before.maxY, 40, 1);
    EXPECT_NEAR(after.matching / double(before.matching), 1, 0.01);
}

TEST_F(ViewerTest, AClickChangesNothing) {
    start({EXAMPLES_DIR "/hills.bmp"});
    holdStill();
    const XClient::Picture before = settledPicture();
    for (unsigned button : {Button1, Button2, Button3}) {
        x.pressButton(window, button, 300, 300);
        x.releaseButton(window, button, 300, 300);
    }
    ASSERT_TRUE(viewer->waitForOutput("Le boutton 2 a ete relacher en 300, 300\n", 20s));
    EXPECT_EQ(settledPicture().rgb, before.rgb);
}

TEST_F(ViewerTest, AWheelNotchZoomsAsOnePlusOrMinus) {
    start({EXAMPLES_DIR "/hills.bmp"});
    holdStill();
    const XClient::Picture start = settledPicture();
    const auto notch = [&](unsigned button) {
        return [this, button] {
            x.pressButton(window, button, 300, 300);
            x.releaseButton(window, button, 300, 300);
        };
    };
    const XClient::Picture wheeledIn = pictureChangedBy(notch(Button4), start);
    EXPECT_EQ(pictureChangedBy("minus", wheeledIn).rgb, start.rgb);
    EXPECT_EQ(pictureChangedBy("KP_Add", start).rgb, wheeledIn.rgb);
    EXPECT_EQ(pictureChangedBy(notch(Button5), wheeledIn).rgb, start.rgb);
    // The wheel is reported as buttons 3 and 4, press and release.
    ASSERT_TRUE(viewer->waitForOutput("Le boutton 4 a ete relacher en 300, 300\n", 20s));
    const std::string out = viewer->standardOutput();
    for (const char* line : {"Le boutton 3 a ete enfoncer en 300, 300\n", "Le boutton 3 a ete relacher en 300, 300\n",
                             "Le boutton 4 a ete enfoncer en 300, 300\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line;
}

TEST_F(ViewerTest, FiveHoldsTheReliefStillUntilASpinKey) {
    start({EXAMPLES_DIR "/hills.bmp"});
    EXPECT_TRUE(changesFrom(drawnPicture()));
    x.typeKey(window, "5");
    const XClient::Picture held = settledPicture();
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(x.capture(window).rgb, held.rgb);
    x.typeKey(window, "9");
    EXPECT_TRUE(changesFrom(held));
}

TEST_F(ViewerTest, ZeroBringsBackTheFramesOfAFreshStart) {
    // A fresh start, held still at the start-up tilt.
    start({EXAMPLES_DIR "/hills.bmp"});
    drawnPicture();
    restartHeldStill();
    const XClient::Picture fresh = settledPicture();
    viewer.reset();

    start({EXAMPLES_DIR "/hills.bmp"});
    drawnPicture();
    for (const char* key : {"8", "6", "KP_Add", "p", "v", "d", "s", "space"}) x.typeKey(window, key);
    x.drag(window, Button1, 300, 300, 380, 250);
    x.drag(window, Button3, 300, 300, 340, 330);
    x.pressButton(window, Button5, 300, 300);
    x.releaseButton(window, Button5, 300, 300);
    ASSERT_TRUE(viewer->waitForOutput("Le boutton 4 a ete relacher", 20s));
    ASSERT_TRUE(viewer->waitForOutput("\ragx = 0.050000", 20s));
    restartHeldStill();
    EXPECT_EQ(settledPicture().rgb, fresh.rgb);
    // The angle is back at 0 and, with the spins stopped, stays there.
    const std::string zero = "\ragx = 0.000000";
    const std::string out = viewer->standardOutput();
    const size_t back = out.find(zero, out.find("\ragx = 0.050000"));
    ASSERT_NE(back, std::string::npos) << out;
    for (size_t at = back; at != std::string::npos; at = out.find("\ragx = ", at + 1))
        EXPECT_EQ(out.compare(at, zero.size(), zero), 0) << out.substr(at, zero.size());
}

TEST_F(ViewerTest, AStillViewDrawsNothingUntilAnEventThenDrawsAtOnce) {
    start({EXAMPLES_DIR "/hills.bmp"});
    drawnPicture();
    viewer->pause();
    x.typeKey(window, "5");
    viewer->resume();
    const size_t stopped = framesOnceStill();
    // Neither a swap of the window's buffers nor an angle line for a second.
    DrawCounter draws(server.display(), window);
    EXPECT_EQ(draws.drawsWithin(1s), 0u);
    EXPECT_EQ(framesDrawn(), stopped);
    // A key that changes the view but no spin: one frame, at once.
    x.typeKey(window, "v");
    EXPECT_TRUE(draws.drawnWithin(10s));
    EXPECT_TRUE(framesReach(stopped + 1));
    EXPECT_EQ(framesOnceStill(), stopped + 1);
    // A spin key brings back frames that follow one another.
    x.typeKey(window, "9");
    EXPECT_TRUE(framesReach(stopped + 20));
}

TEST_F(ViewerTest, ReloadShowsTheRewrittenPictureAndSurvivesADeletedOne) {
    constexpr Rgb kBlue{30, 60, 220};
    constexpr Rgb kGreen{40, 180, 60};
    const std::string path = dir.writeBitmap("p.bmp", solidGrid(128, 128, kRed.r, kRed.g, kRed.b));
    start({path});
    holdStill();
    const XClient::Picture red = settledPicture();
    settled(dir.writeBitmap("p.bmp", solidGrid(128, 128, kBlue.r, kBlue.g, kBlue.b)));
    const XClient::Picture blue = pictureChangedBy("r", red);
    EXPECT_GT(coverageOf(blue, kBlue).matching, 30000u);
    EXPECT_EQ(coverageOf(blue, kBlue).other, 0u);
    // A second reload fills the same grid again, at the same size.
    settled(dir.writeBitmap("p.bmp", solidGrid(128, 128, kGreen.r, kGreen.g, kGreen.b)));
    const XClient::Picture green = pictureChangedBy("r", blue);
    EXPECT_GT(coverageOf(green, kGreen).matching, 30000u);
    EXPECT_EQ(coverageOf(green, kGreen).other, 0u);

    unlink(path.c_str());
    x.typeKey(window, "r");
    const std::string refusal = "reliefscope: " + path + ": cannot open: No such file or directory\n";
    for (int attempt = 0; attempt < 200 && viewer->standardError() != refusal; ++attempt)
        std::this_thread::sleep_for(50ms);
    EXPECT_EQ(viewer->standardError(), refusal);
    const XClient::Picture kept = settledPicture();
    EXPECT_EQ(kept.rgb, green.rgb);
    // Still running and answering keys.
    EXPECT_NE(pictureChangedBy("space", kept).rgb, kept.rgb);
    EXPECT_TRUE(viewer->running());
}

TEST_F(ViewerTest, EscapeClosesTheWindowAndSucceeds) {
    start({EXAMPLES_DIR "/hills.bmp"});
    x.typeKey(window, "Escape");
    EXPECT_EQ(viewer->waitForExit(20s), 0);
    EXPECT_FALSE(x.hasWindow("reliefscope"));
}

TEST_F(ViewerTest, BrokenAndUnknownFilesAreRefusedOnOneLine) {
    const std::string text = "a shopping list\nmilk\n";
    for (const std::string& path : {writeCutPng(dir, "cut.png"),
                                    dir.writeBytes("list.txt", std::vector<uint8_t>(text.begin(), text.end()))}) {
        ViewerProcess run({path}, server.display());
        EXPECT_EQ(run.waitForExit(20s), 1);
        const std::string error = run.standardError();
        EXPECT_EQ(error.rfind("reliefscope: " + path + ": ", 0), 0u) << error;
        EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
        EXPECT_EQ(error.back(), '\n');
        EXPECT_EQ(run.standardOutput(), "");
    }
    EXPECT_FALSE(x.hasWindow("reliefscope"));
}

TEST_F(ViewerTest, APngShowsExactlyAsTheBitmapOfTheSamePixels) {
    const PixelGrid pixels = gridOf(90, 70, [](int32_t i, int32_t j) {
        return makeSample(static_cast<uint8_t>(3 * i + 2 * j), static_cast<uint8_t>(250 - 3 * j), 60);
    });
    const std::string path = dir.writeBitmap("picture", pixels);
    start({path});
    holdStill();
    const XClient::Picture fromBitmap = settledPicture();
    // Reloaded from the same path, which keeps the orientation: first other
    // pixels, to see the reload happen, then the same pixels as a PNG.
    settled(writeRasterFile(dir, "picture", "PNG", rasterOfGrid(solidGrid(90, 70, kRed.r, kRed.g, kRed.b))));
    const XClient::Picture other = pictureChangedBy("r", fromBitmap);
    EXPECT_GT(coverageOf(other, kRed).matching, 1000u);
    settled(writeRasterFile(dir, "picture", "PNG", rasterOfGrid(pixels)));
    const XClient::Picture fromPng = pictureChangedBy("r", other);
    EXPECT_TRUE(fromPng.rgb == fromBitmap.rgb);
    EXPECT_EQ(viewer->standardError(), "");
}

TEST_F(ViewerTest, ARasterOverTheGridLimitIsShownReducedWithANote) {
    // One sample wider than the limit allows a side: every second sample of
    // every second row.
    RasterImage image;
    image.width = (1 << 20) + 1;
    image.height = 2;
    const std::string path =
        settled(writeRasterFile(dir, "wide.tif", "GTiff", image, {"TILED=YES", "SPARSE_OK=TRUE"}));
    const std::string note = "reliefscope: " + path + ": shown at 1/2, 524289 x 1 of 1048577 x 2\n";
    start({path});
    ASSERT_TRUE(viewer->waitForOutput("524290 x 1\n", 20s));
    EXPECT_EQ(viewer->standardError(), note);
    x.typeKey(window, "r");
    for (int attempt = 0; attempt < 200 && viewer->standardError() != note + note; ++attempt)
        std::this_thread::sleep_for(50ms);
    EXPECT_EQ(viewer->standardError(), note + note);
}

TEST_F(ViewerTest, ClosedStandardDescriptorsNeverReachTheWindow) {
    // Closed, descriptor 1 or 2 would go to the X connection, and the angle
    // lines or a refusal with it.
    for (const ViewerStreams streams : {ViewerStreams{kClosed, kCollected}, ViewerStreams{kCollected, kClosed}}) {
        const std::string path = dir.writeBitmap("p.bmp", solidGrid(64, 64, kRed.r, kRed.g, kRed.b));
        start({path}, streams);
        holdStill();
        unlink(path.c_str());
        x.typeKey(window, "r");
        expectAnsweringUntilEscape();
    }
}

TEST_F(ViewerTest, AFifoInPlaceOfThePictureIsRefusedOnReloadAtOnce) {
    const std::string path = dir.writeBitmap("p.bmp", solidGrid(128, 128, kRed.r, kRed.g, kRed.b));
    start({path});
    holdStill();
    const XClient::Picture red = settledPicture();
    unlink(path.c_str());
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // Opening the FIFO to read it would wait for a writer that never comes.
    x.typeKey(window, "r");
    EXPECT_TRUE(errorBecomes("reliefscope: " + path + ": not a regular file (a FIFO)\n")) << viewer->standardError();
    EXPECT_EQ(settledPicture().rgb, red.rgb);
    expectAnsweringUntilEscape();
}

TEST_F(ViewerTest, StandardOutputThatFailsOrStallsLeavesTheWindowWorking) {
    const std::string path = dir.writeBitmap("p.bmp", solidGrid(64, 64, kRed.r, kRed.g, kRed.b));
    enum class Reader { DiskFull, GoesAfter100Bytes, NeverReads };
    for (const Reader reader : {Reader::DiskFull, Reader::GoesAfter100Bytes, Reader::NeverReads}) {
        SCOPED_TRACE(static_cast<int>(reader));
        int fds[2] = {-1, -1};
        if (reader == Reader::DiskFull) {
            fds[1] = open("/dev/full", O_WRONLY | O_CLOEXEC);
        } else {
            ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
        }
        if (reader == Reader::NeverReads) {
            // Full before the viewer writes anything.
            fcntl(fds[1], F_SETFL, O_NONBLOCK);
            const std::string block(4096, 'x');
            while (write(fds[1], block.data(), block.size()) > 0) {
            }
            fcntl(fds[1], F_SETFL, 0);
        }
        start({path}, {fds[1], kCollected});
        close(fds[1]);
        if (reader == Reader::GoesAfter100Bytes) {
            char taken[100];
            size_t got = 0;
            pollfd readable{fds[0], POLLIN, 0};
            while (got < sizeof taken && poll(&readable, 1, 20000) == 1) {
                const ssize_t count = read(fds[0], taken + got, sizeof taken - got);
                if (count <= 0) break;
                got += static_cast<size_t>(count);
            }
            EXPECT_EQ(got, sizeof taken);
            close(fds[0]);
            fds[0] = -1;
        }
        holdStill();
        expectAnsweringUntilEscape();
        if (fds[0] >= 0) close(fds[0]);
    }
}

// The box around the pixels of a colour, as its distance from each edge of
// the 640-pixel window.
struct Margins {
    int left, right, top, bottom;
};
Margins marginsOf(const Coverage& c) { return {c.minX, 639 - c.maxX, c.minY, 639 - c.maxY}; }

// The box around every pixel that is not black.
Coverage drawnBox(const XClient::Picture& picture) {
    Coverage c;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t* p = picture.at(x, y);
            if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
            c.minX = std::min(c.minX, x), c.maxX = std::max(c.maxX, x);
            c.minY = std::min(c.minY, y), c.maxY = std::max(c.maxY, y);
        }
    return c;
}

TEST_F(ViewerTest, AFitsTheWholePictureInTheWindowAtTheStartUpTilt) {
    // Wide, the picture's width meets the margin, 5% of the half-window.
    start({dir.writeBitmap("red.bmp", solidGrid(600, 150, kRed.r, kRed.g, kRed.b))});
    holdStill();
    x.drag(window, Button1, 300, 300, 380, 250);
    const Coverage before = coverageOf(settledPicture(), kRed);
    const XClient::Picture fitted = pictureChangedBy("a", settledPicture());
    const Coverage c = coverageOf(fitted, kRed);
    EXPECT_EQ(c.other, 0u);
    const Margins m = marginsOf(c);
    EXPECT_NEAR(m.left, 16, 1);
    EXPECT_NEAR(m.right, 16, 1);
    // At 60 degrees the height shows at half its length, centred.
    EXPECT_NEAR(m.top, m.bottom, 2);
    EXPECT_NEAR(c.maxY - c.minY, (c.maxX - c.minX) / 8.0, 3);
    EXPECT_NE(before.maxX - before.minX, c.maxX - c.minX);
}

TEST_F(ViewerTest, TabTwiceBringsBackTheFramesOfAFreshStart) {
    start({EXAMPLES_DIR "/hills.bmp"});
    drawnPicture();
    restartHeldStill();
    const XClient::Picture fresh = settledPicture();
    EXPECT_NE(pictureChangedBy("Tab", fresh).rgb, fresh.rgb);
    viewer->pause();
    x.typeKey(window, "Tab");
    x.typeKey(window, "5");
    std::this_thread::sleep_for(100ms);
    viewer->resume();
    EXPECT_EQ(settledPicture().rgb, fresh.rgb);
}

TEST_F(ViewerTest, TheMapViewIsStillAndZeroReturnsToItWhenTheRunStartedThere) {
    start({"--map", EXAMPLES_DIR "/hills.bmp"});
    const XClient::Picture fresh = settledPicture();
    const size_t frames = framesOnceStill();
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(framesDrawn(), frames);
    EXPECT_NE(viewer->standardOutput().find("\ragx = 0.000000"), std::string::npos);
    // Turned, zoomed, moved and switched away, then back with 0.
    x.typeKey(window, "9");
    EXPECT_TRUE(changesFrom(fresh));
    for (const char* key : {"KP_Add", "d", "Tab", "space"}) x.typeKey(window, key);
    x.typeKey(window, "0");
    EXPECT_EQ(settledPicture().rgb, fresh.rgb);
}

// The summed brightness of the left half of what is drawn over that of the
// right half.
double leftOverRightBrightness(const XClient::Picture& picture) {
    const Coverage box = drawnBox(picture);
    double left = 0, right = 0;
    for (int y = box.minY; y <= box.maxY; ++y)
        for (int x = box.minX; x <= box.maxX; ++x) {
            const uint8_t* p = picture.at(x, y);
            const int mirrored = box.minX + box.maxX - x;
            (x < mirrored ? left : right) += x == mirrored ? 0 : p[0] + p[1] + p[2];
        }
    return left / right;
}

TEST_F(ViewerTest, AnElevationRasterOpensFittedStillAndShadedInTheMapView) {
    // A valley along the rows, lowest (black) in the middle and highest
    // (white) at the left and right edges.
    const std::string path = writeRasterFile(dir, "valley.tif", "GTiff",
                                             bandOf(400, 200, RasterImage::Type::Float32, [](int32_t, int32_t j) {
                                                 return 600 + std::abs(j - 200) * 2.0;
                                             }));
    start({path});
    const XClient::Picture opened = settledPicture();
    const size_t frames = framesOnceStill();
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(framesDrawn(), frames);
    // Fitted: the longer side meets the margin on both sides.
    const Margins m = marginsOf(drawnBox(opened));
    EXPECT_NEAR(m.left, 16, 1);
    EXPECT_NEAR(m.right, 16, 1);
    // Shaded, the right slope, which faces the light from the left, is the
    // brighter; plain, the two are grey alike (each cell takes the grey of
    // its left corner, which leaves the left slope a little the brighter).
    const XClient::Picture plain = pictureChangedBy("h", opened);
    EXPECT_NEAR(leftOverRightBrightness(plain), 1, 0.03);
    EXPECT_LT(leftOverRightBrightness(opened), leftOverRightBrightness(plain) - 0.04);
    EXPECT_EQ(marginsOf(drawnBox(plain)).left, m.left);
}

}  // namespace
