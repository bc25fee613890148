#pragma once

#include <string>

// The console lines of the running viewer go out through this: a write never
// waits for a reader that has stopped reading (the line is dropped instead),
// and once a write fails, as it does when the reader has gone or the disk is
// full, nothing more is written for the rest of the run. The window goes on
// either way. A line longer than a pipe is sure to take is cut to fit
// (fittedConsoleLine).
class ConsoleOutput {
public:
    explicit ConsoleOutput(int fd) : fd_(fd) {}

    // Starts the line on a line of its own when what was written last left
    // one open, as the angle line does, unless it rewrites that line (it
    // begins with a carriage return).
    void write(const std::string& line);
    // Writes the line after what was written last, on the same line: a mouse
    // button's line ends the angle line it follows.
    void writeOnTheSameLine(const std::string& line);
    bool failed() const { return failed_; }

private:
    void writeText(const std::string& text);

    int fd_;
    bool failed_ = false;
    // What was written last left text on its line.
    bool lineOpen_ = false;
};
