/*
 * Checks the text of a progress bar and when the bar writes it, by letting it write into a pipe
 * and reading the bytes back. Time is passed in as time points counted from one start, so the
 * tests never wait. Each take() empties the pipe, so an expectation covers just what was written
 * since the one before.
 */
#include "app/console/progress_bar.h"

#include <cmath>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Clock = ProgressBar::Clock;

// What a bar writes, read back from the pipe its console writes to.
class Written {
public:
    Written() = default;
    ~Written() {
        close(pipe_.read);
        close(pipe_.write);
    }
    std::string take() {
        std::string text;
        char buffer[4096];
        for (ssize_t got; (got = read(pipe_.read, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(got));
        return text;
    }

private:
    struct Pipe {
        int read = -1, write = -1;
    };
    static Pipe openPipe() {
        int fds[2] = {-1, -1};
        // The write end stays open while take() reads, so an empty pipe never reports its end.
        // Non-blocking, read() returns -1 there and the loop stops instead of hanging.
        EXPECT_EQ(pipe2(fds, O_NONBLOCK), 0);
        return {fds[0], fds[1]};
    }
    Pipe pipe_ = openPipe();

public:
    // Members are initialised in the order they are declared, so pipe_ has to stay above console
    // for its write end to be open here.
    ConsoleOutput console{pipe_.write};
};

// A cell fills only when its whole 5 percent is reached: 0.049 is 0.98 of a cell and shows none,
// 0.999 shows 19 cells and 99%. Fractions outside 0 to 1 are clamped, and NaN shows as 0.
TEST(ProgressBarText, FillsTwentyCellsAndRoundsThePercentDown) {
    const struct {
        double fraction;
        const char* text;
    } cases[] = {{0, "reading [                    ]   0%"},
                 {0.049, "reading [                    ]   4%"},
                 {0.05, "reading [#                   ]   5%"},
                 {0.999, "reading [################### ]  99%"},
                 {1, "reading [####################] 100%"},
                 {-0.5, "reading [                    ]   0%"},
                 {7, "reading [####################] 100%"},
                 {std::nan(""), "reading [                    ]   0%"}};
    for (const auto& c : cases) EXPECT_EQ(progressBarText(c.fraction), c.text) << c.fraction;
}

TEST(ProgressBar, ShowsNothingForHalfASecondThenRewritesItsLineAndErasesIt) {
    Written out;
    ProgressBar bar(out.console, true, ProgressBar::Placement::OwnLine);
    const Clock::time_point t0 = Clock::now();
    bar.begin(t0);
    bar.show(0.3, t0 + 499ms);
    EXPECT_EQ(out.take(), "");
    bar.show(0.3, t0 + 500ms);
    // 0.301 still reads 30%, so the text is unchanged and nothing is written.
    bar.show(0.301, t0 + 600ms);
    EXPECT_EQ(out.take(), "\r" + progressBarText(0.3));
    bar.show(0.5, t0 + 700ms);
    EXPECT_EQ(out.take(), "\r" + progressBarText(0.5));
    bar.finish();
    EXPECT_EQ(out.take(), "\r\033[K");
    // The line is already erased, so a second finish() must write nothing.
    bar.finish();
    EXPECT_EQ(out.take(), "");
}

// Here other output may have replaced the line between calls, so the same text is written again,
// set off by two spaces and without a carriage return.
TEST(ProgressBar, AfterTheAngleLineIsWrittenAgainEachTime) {
    Written out;
    ProgressBar bar(out.console, true, ProgressBar::Placement::AfterAngle);
    const Clock::time_point t0 = Clock::now();
    bar.begin(t0);
    bar.show(0.5, t0 + 1s);
    bar.show(0.5, t0 + 2s);
    EXPECT_EQ(out.take(), "  " + progressBarText(0.5) + "  " + progressBarText(0.5));
}

TEST(ProgressBar, AQuickLoadAndAConsoleThatIsNoTerminalGetNothing) {
    Written out;
    ProgressBar quick(out.console, true, ProgressBar::Placement::OwnLine);
    const Clock::time_point t0 = Clock::now();
    quick.begin(t0);
    quick.show(0.9, t0 + 100ms);
    // No bar was shown, so there is nothing to erase and not even the erase sequence may appear.
    quick.finish();
    ProgressBar piped(out.console, false, ProgressBar::Placement::OwnLine);
    piped.begin(t0);
    piped.show(0.5, t0 + 5s);
    piped.finish();
    EXPECT_EQ(out.take(), "");
}

}  // namespace
