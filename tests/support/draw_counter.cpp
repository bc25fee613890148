/*
 * Counts draws into a window by polling a private X connection for damage events. The constructor
 * starts the watch and discards what is already reported; the two timed methods then call
 * takeReports about every 5 ms until their time is up.
 */
#include "support/draw_counter.h"

#include <stdexcept>
#include <thread>

DrawCounter::DrawCounter(const std::string& display, Window window) : display_(XOpenDisplay(display.c_str())) {
    if (!display_) throw std::runtime_error("cannot open display " + display);
    int errorBase = 0;
    if (!XDamageQueryExtension(display_, &eventBase_, &errorBase)) {
        // The destructor does not run when a constructor throws, so the connection is closed here.
        XCloseDisplay(display_);
        throw std::runtime_error("the display has no DAMAGE extension");
    }
    damage_ = XDamageCreate(display_, window, XDamageReportNonEmpty);
    // Waits until the server has handled the request, so that a report it raises at once is
    // already queued when takeReports drains the queue.
    XSync(display_, False);
    // What was drawn before the watch began does not count.
    takeReports();
}

DrawCounter::~DrawCounter() {
    XDamageDestroy(display_, damage_);
    XCloseDisplay(display_);
}

size_t DrawCounter::takeReports() {
    size_t reports = 0;
    while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type != eventBase_ + XDamageNotify) continue;
        ++reports;
        XDamageSubtract(display_, damage_, None, None);
    }
    XFlush(display_);
    return reports;
}

size_t DrawCounter::drawsWithin(std::chrono::milliseconds period) {
    const auto end = std::chrono::steady_clock::now() + period;
    size_t draws = 0;
    while (std::chrono::steady_clock::now() < end) {
        draws += takeReports();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One more look, for draws made during the last sleep.
    return draws + takeReports();
}

bool DrawCounter::drawnWithin(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (takeReports() > 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return takeReports() > 0;
}
