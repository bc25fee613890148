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

    void write(const std::string& line);
    bool failed() const { return failed_; }

private:
    int fd_;
    bool failed_ = false;
};
