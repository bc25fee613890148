#pragma once

#include <chrono>
#include <string>

#include "app/console/console_output.h"

// The bar itself: "reading [#####               ]  25%" for fraction 0.25.
std::string progressBarText(double fraction);

// How far a long load has come, on a terminal: nothing for its first half
// second, then the bar, erased when the load ends. Nothing at all where the
// console is not a terminal, so that no pipe or log ever holds one.
class ProgressBar {
public:
    using Clock = std::chrono::steady_clock;

    // Where the bar stands: on a line of its own, rewritten from its start;
    // or after the angle line that each frame writes on the same terminal,
    // written again after each of them.
    enum class Placement { OwnLine, AfterAngle };

    ProgressBar(ConsoleOutput& console, bool onTerminal, Placement placement,
                Clock::duration delay = std::chrono::milliseconds(500))
        : console_(console), onTerminal_(onTerminal), placement_(placement), delay_(delay) {}

    // A load starts at now; a bar still shown is erased.
    void begin(Clock::time_point now);
    // The load has done fraction (0 to 1) of its work at now.
    void show(double fraction, Clock::time_point now);
    // The load has ended: the bar, if shown, is erased.
    void finish();

private:
    ConsoleOutput& console_;
    bool onTerminal_;
    Placement placement_;
    Clock::duration delay_;
    Clock::time_point started_{};
    bool running_ = false;
    int shownPercent_ = -1;
};

// Whether standard error is a terminal, and whether it is the same one as
// standard output, where the angle line goes.
bool errorIsTerminal();
bool errorSharesTheAngleLine();
