/*
 * Finds, inspects and drives another program's window over a single Xlib connection. Windows are
 * looked up by title in the server's window tree, and their pixels are read back as packed RGB.
 * Input is sent through XTest at screen positions, so the key and button methods first move the
 * pointer over the window. Xlib buffers requests, so those methods also flush what they send.
 */
#include "support/x_window.h"

#include <stdexcept>
#include <thread>

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

XClient::XClient(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
    // The destructor does not run after this throw, so XCloseDisplay never gets a null display.
    if (!display_) throw std::runtime_error("cannot open display " + display);
}

XClient::~XClient() { XCloseDisplay(display_); }

// Searches depth first, trying each child before its descendants. 0 means no match or a failed
// query.
Window XClient::findWindow(Window parent, const std::string& name) {
    Window root, parentOut, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, parent, &root, &parentOut, &children, &count)) return 0;
    Window found = 0;
    for (unsigned k = 0; k < count && !found; ++k) {
        if (title(children[k]) == name) {
            XWindowAttributes attributes;
            // A window with the right title that is not viewable is passed over, and the search
            // goes on below it.
            if (XGetWindowAttributes(display_, children[k], &attributes) && attributes.map_state == IsViewable)
                found = children[k];
        }
        if (!found) found = findWindow(children[k], name);
    }
    if (children) XFree(children);
    return found;
}

Window XClient::waitForWindow(const std::string& name, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Looks before checking the time, so a zero timeout still gets one search.
        if (Window window = findWindow(DefaultRootWindow(display_), name)) return window;
        if (std::chrono::steady_clock::now() >= deadline) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// An unmapped window counts as absent, since findWindow accepts viewable ones only.
bool XClient::hasWindow(const std::string& name) { return findWindow(DefaultRootWindow(display_), name) != 0; }

XClient::Geometry XClient::geometry(Window window) {
    XWindowAttributes attributes;
    XGetWindowAttributes(display_, window, &attributes);
    int x = 0, y = 0;
    Window child;
    // The attributes give a position relative to the parent; translating the window's own corner
    // to the root gives the screen position movePointer needs.
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

std::string XClient::title(Window window) {
    char* name = nullptr;
    std::string result;
    if (XFetchName(display_, window, &name) && name) {
        result = name;
        XFree(name);
    }
    return result;
}

void XClient::resize(Window window, int width, int height) {
    XResizeWindow(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    // Waits until the server has handled the request, not until the viewer has redrawn.
    XSync(display_, False);
}

XClient::Picture XClient::capture(Window window) {
    const Geometry g = geometry(window);
    // The server refuses this unless the window is viewable and the area lies within the screen.
    XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(g.width),
                              static_cast<unsigned>(g.height), AllPlanes, ZPixmap);
    if (!image) throw std::runtime_error("XGetImage failed");
    Picture picture;
    picture.width = g.width;
    picture.height = g.height;
    picture.rgb.resize(static_cast<size_t>(g.width) * g.height * 3);
    uint8_t* out = picture.rgb.data();
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
            // The shifts fit masks of 0xff0000, 0xff00 and 0xff: pixel 0x336699 gives bytes 0x33,
            // 0x66, 0x99.
            const unsigned long pixel = XGetPixel(image, x, y);
            *out++ = static_cast<uint8_t>((pixel & image->red_mask) >> 16);
            *out++ = static_cast<uint8_t>((pixel & image->green_mask) >> 8);
            *out++ = static_cast<uint8_t>(pixel & image->blue_mask);
        }
    XDestroyImage(image);
    return picture;
}

void XClient::movePointer(Window window, int x, int y) {
    const Geometry g = geometry(window);
    // With the window at (100, 50), point (1, 1) becomes (101, 51). The event is only queued here;
    // callers flush it.
    XTestFakeMotionEvent(display_, DefaultScreen(display_), g.x + x, g.y + y, CurrentTime);
}

void XClient::typeKey(Window window, const std::string& keysymName) {
    // Only the key itself is pressed, without Shift, so "A" and "a" type alike.
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysymName.c_str()));
    if (!code) throw std::runtime_error("no key for " + keysymName);
    // Keys go to the window under the pointer, there being no window manager.
    movePointer(window, 1, 1);
    // Held and spaced as a typist would: a release and a press of the same
    // key at one instant would pass for the key's auto-repeat.
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    // Without this flush the press could sit in the buffer through the sleep and reach the server
    // together with the release.
    XFlush(display_);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XFlush(display_);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
}

void XClient::pressButton(Window window, unsigned button, int x, int y) {
    movePointer(window, x, y);
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XFlush(display_);
}

void XClient::releaseButton(Window window, unsigned button, int x, int y) {
    movePointer(window, x, y);
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    XFlush(display_);
}

void XClient::drag(Window window, unsigned button, int fromX, int fromY, int toX, int toY) {
    pressButton(window, button, fromX, fromY);
    constexpr int kSteps = 6;
    for (int k = 1; k <= kSteps; ++k) {
        // Multiplying before dividing makes the last step land exactly on the target: from 10 to
        // 40 the stops are 15, 20, 25, 30, 35, 40.
        movePointer(window, fromX + (toX - fromX) * k / kSteps, fromY + (toY - fromY) * k / kSteps);
        XFlush(display_);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    releaseButton(window, button, toX, toY);
}
