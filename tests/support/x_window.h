#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <X11/Xlib.h>

// A client connection to an X display, for finding, inspecting and driving
// the viewer's window as a user would.
class XClient {
public:
    explicit XClient(const std::string& display);
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    // The first mapped top-level window titled name, waiting up to timeout;
    // 0 if none appeared.
    Window waitForWindow(const std::string& name, std::chrono::milliseconds timeout);
    // Whether any window with that title still exists.
    bool hasWindow(const std::string& name);

    struct Geometry {
        int x, y, width, height;
    };
    Geometry geometry(Window window);
    std::string title(Window window);
    void resize(Window window, int width, int height);

    // The window's pixels, rows from the top, 3 bytes (R, G, B) each.
    struct Picture {
        int width = 0, height = 0;
        std::vector<uint8_t> rgb;
        const uint8_t* at(int x, int y) const { return rgb.data() + (static_cast<size_t>(y) * width + x) * 3; }
    };
    Picture capture(Window window);

    // Real input events through the XTest extension, aimed at the window.
    void typeKey(Window window, const std::string& keysymName);
    void pressButton(Window window, unsigned button, int x, int y);
    void releaseButton(Window window, unsigned button, int x, int y);
    // Presses button at one point, moves the pointer to the other in a few
    // steps, as a hand would, and releases it there.
    void drag(Window window, unsigned button, int fromX, int fromY, int toX, int toY);

    // Moves the pointer over the window to x, y, no button held.
    void movePointer(Window window, int x, int y);

private:
    Window findWindow(Window root, const std::string& name);

    Display* display_;
};
