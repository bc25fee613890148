#include "app/console/progress_bar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kBarWidth = 20;
// Back to the start of the line, and everything after the cursor cleared.
constexpr const char* kErase = "\r\033[K";

}  // namespace

std::string progressBarText(double fraction) {
    const double done = std::clamp(std::isfinite(fraction) ? fraction : 0.0, 0.0, 1.0);
    const int filled = static_cast<int>(done * kBarWidth);
    char percent[8];
    std::snprintf(percent, sizeof percent, "%3d%%", static_cast<int>(done * 100));
    return "reading [" + std::string(static_cast<size_t>(filled), '#') +
           std::string(static_cast<size_t>(kBarWidth - filled), ' ') + "] " + percent;
}

void ProgressBar::begin(Clock::time_point now) {
    finish();
    started_ = now;
    running_ = true;
}

void ProgressBar::show(double fraction, Clock::time_point now) {
    if (!onTerminal_ || !running_ || now - started_ < delay_) return;
    const int percent = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 100);
    // On its own line the bar is written when it changes; after the angle
    // line, whose rewrite each frame leaves it behind, every time.
    if (placement_ == Placement::OwnLine && percent == shownPercent_) return;
    if (placement_ == Placement::OwnLine)
        console_.write("\r" + progressBarText(fraction));
    else
        console_.writeOnTheSameLine("  " + progressBarText(fraction));
    shownPercent_ = percent;
}

void ProgressBar::finish() {
    if (shownPercent_ >= 0) console_.write(kErase);
    shownPercent_ = -1;
    running_ = false;
}

bool errorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

bool errorSharesTheAngleLine() {
    struct stat out, err;
    return errorIsTerminal() && isatty(STDOUT_FILENO) == 1 && fstat(STDOUT_FILENO, &out) == 0 &&
           fstat(STDERR_FILENO, &err) == 0 && out.st_rdev == err.st_rdev;
}
