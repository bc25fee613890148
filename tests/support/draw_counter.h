#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

// What the X server reports drawn into a window (the DAMAGE extension),
// watched on a connection of its own: every buffer swap of a GL window
// draws into it, so a window that reports nothing draws no frame.
class DrawCounter {
public:
    DrawCounter(const std::string& display, Window window);
    ~DrawCounter();
    DrawCounter(const DrawCounter&) = delete;
    DrawCounter& operator=(const DrawCounter&) = delete;

    // How many times the window was drawn into over the next period; draws
    // that fall between two looks count once.
    size_t drawsWithin(std::chrono::milliseconds period);
    // Whether the window is drawn into within timeout, returning at the
    // first draw.
    bool drawnWithin(std::chrono::milliseconds timeout);

private:
    // Takes the reports waiting, each emptying the damage so that the next
    // draw reports again; returns how many there were.
    size_t takeReports();

    Display* display_;
    int eventBase_ = 0;
    Damage damage_ = 0;
};
