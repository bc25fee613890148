// The real binary started on a private X server, with what its tests look
// at: the window's pictures, its frames, its standard streams.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/fixtures.h"
#include "support/viewer_process.h"
#include "support/x_server.h"
#include "support/x_window.h"

using namespace std::chrono_literals;

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

struct Coverage {
    size_t matching = 0;  // pixels of the colour asked for
    size_t other = 0;     // pixels neither black nor that colour
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
};

inline Coverage coverageOf(const XClient::Picture& picture, Rgb colour) {
    Coverage c;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t* p = picture.at(x, y);
            const Rgb pixel{p[0], p[1], p[2]};
            if (pixel == colour) {
                ++c.matching;
                c.minX = std::min(c.minX, x);
                c.maxX = std::max(c.maxX, x);
                c.minY = std::min(c.minY, y);
                c.maxY = std::max(c.maxY, y);
            } else if (!(pixel == Rgb{0, 0, 0})) {
                ++c.other;
            }
        }
    return c;
}

// path, its modification time set a minute back, as a file written long
// ago: a reload takes it at once.
inline std::string settled(const std::string& path) {
    const timespec times[2] = {{0, UTIME_OMIT}, {time(nullptr) - 60, 0}};
    if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) ADD_FAILURE() << "cannot age " << path;
    return path;
}

class ViewerTest : public testing::Test {
protected:
    // Starts the viewer on pictures, in folder if given, and waits for its
    // window.
    void start(const std::vector<std::string>& args, ViewerStreams streams = {}, const std::string& folder = {}) {
        viewer = std::make_unique<ViewerProcess>(args, server.display(), streams, folder);
        window = x.waitForWindow("reliefscope", 20s);
        ASSERT_NE(window, 0u) << viewer->standardError();
    }

    // Stops the default turn about z (two presses of 1 take 0.01 away), so
    // that successive pictures can be compared, and waits for a settled frame.
    void holdStill() {
        x.typeKey(window, "1");
        x.typeKey(window, "1");
        settledPicture();
    }

    // The first picture with anything drawn in it.
    XClient::Picture drawnPicture() {
        for (int attempt = 0; attempt < 100; ++attempt) {
            XClient::Picture picture = x.capture(window);
            if (coverageOf(picture, {0, 0, 0}).other > 0) return picture;
            std::this_thread::sleep_for(100ms);
        }
        ADD_FAILURE() << "nothing was drawn";
        return {};
    }

    // A picture that two captures a moment apart agree on. The moment is
    // longer than a slow frame of the software renderer.
    XClient::Picture settledPicture() {
        XClient::Picture last = x.capture(window);
        for (int attempt = 0; attempt < 50; ++attempt) {
            std::this_thread::sleep_for(400ms);
            XClient::Picture next = x.capture(window);
            if (next.rgb == last.rgb && coverageOf(next, {0, 0, 0}).other > 0) return next;
            last = std::move(next);
        }
        ADD_FAILURE() << "the picture did not settle";
        return last;
    }

    // Whether the viewer's standard error comes to read text.
    bool errorBecomes(const std::string& text) {
        for (int attempt = 0; attempt < 200 && viewer->standardError() != text; ++attempt)
            std::this_thread::sleep_for(50ms);
        return viewer->standardError() == text;
    }

    // The window, held still, still draws and answers keys, and Esc ends
    // the run with 0.
    void expectAnsweringUntilEscape() {
        ASSERT_TRUE(viewer->running());
        const XClient::Picture before = settledPicture();
        EXPECT_NE(pictureChangedBy("space", before).rgb, before.rgb);
        x.typeKey(window, "Escape");
        EXPECT_EQ(viewer->waitForExit(20s), 0);
    }

    // Whether the window comes to show something other than before within
    // ten seconds.
    bool changesFrom(const XClient::Picture& before) {
        for (int attempt = 0; attempt < 200; ++attempt) {
            if (x.capture(window).rgb != before.rgb) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    // The settled picture once act has changed what the window shows.
    XClient::Picture pictureChangedBy(const std::function<void()>& act, const XClient::Picture& before) {
        act();
        changesFrom(before);
        return settledPicture();
    }
    XClient::Picture pictureChangedBy(const std::string& key, const XClient::Picture& before) {
        return pictureChangedBy([&] { x.typeKey(window, key); }, before);
    }

    // Types 0 and 5 while the viewer is stopped, so that it takes both
    // between the same two frames and no spin turns the restored tilt.
    void restartHeldStill() {
        viewer->pause();
        x.typeKey(window, "0");
        x.typeKey(window, "5");
        std::this_thread::sleep_for(100ms);
        viewer->resume();
    }

    // The frames drawn so far: each prints the angle line once, before its
    // buffers are swapped.
    size_t framesDrawn() {
        const std::string out = viewer->standardOutput();
        size_t frames = 0;
        for (size_t at = out.find("\ragx = "); at != std::string::npos; at = out.find("\ragx = ", at + 1)) ++frames;
        return frames;
    }

    bool framesReach(size_t count) {
        for (int attempt = 0; attempt < 200 && framesDrawn() < count; ++attempt) std::this_thread::sleep_for(50ms);
        return framesDrawn() >= count;
    }

    // The count of frames once it has stood for two moments, each longer
    // than a slow frame of the software renderer.
    size_t framesOnceStill() {
        size_t last = framesDrawn();
        for (int steady = 0, attempt = 0; steady < 2 && attempt < 40; ++attempt) {
            std::this_thread::sleep_for(500ms);
            const size_t now = framesDrawn();
            steady = now == last ? steady + 1 : 0;
            last = now;
        }
        return last;
    }

    TempDir dir;
    XvfbServer server;
    XClient x{server.display()};
    std::unique_ptr<ViewerProcess> viewer;
    Window window = 0;
};
