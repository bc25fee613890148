#pragma once

#include <string>

#include <sys/types.h>

// A private Xvfb server for one test process, so tests can run in parallel
// and never touch the user's desktop.
class XvfbServer {
public:
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // The display name, such as ":5".
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};
