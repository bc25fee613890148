#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

// Where the viewer's standard output and error go: to a pipe that
// ViewerProcess collects from, nowhere (the descriptor is closed when the
// viewer starts), or to a descriptor of the test's own.
constexpr int kCollected = -1;
constexpr int kClosed = -2;
struct ViewerStreams {
    int out = kCollected;
    int err = kCollected;
    // And the limit on its address space it starts under, in bytes (0: the
    // test's own), as `ulimit -v` sets it.
    size_t addressSpaceLimit = 0;
    // The limit on its user's processes and threads (0: the test's own), as
    // `ulimit -u` sets it. The superuser is not held to it, so a test run
    // as root starts the viewer as a user of its own, with no other
    // process: the viewer's files must be open to every user.
    size_t processLimit = 0;
    // The limit on its stack, in bytes (0: the test's own), as `ulimit -s`
    // sets it.
    size_t stackLimit = 0;
    // The first cores of the test's own it may run on (0: all of them): its
    // pools of threads, and so the memory they take, follow.
    int cores = 0;
};

// The reliefscope binary run as a child process with its standard output and
// error collected as it goes.
class ViewerProcess {
public:
    // Starts the viewer with args on the given X display (empty: none), in
    // the folder given (empty: the test's own).
    ViewerProcess(const std::vector<std::string>& args, const std::string& display, ViewerStreams streams = {},
                  const std::string& folder = {});
    ~ViewerProcess();
    ViewerProcess(const ViewerProcess&) = delete;
    ViewerProcess& operator=(const ViewerProcess&) = delete;

    // The exit status once the process has ended within timeout, or nothing;
    // -1 if it was ended by a signal.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);
    bool running();
    pid_t pid() const { return pid_; }
    // Stops and continues the process. Input sent while it is stopped waits
    // in its connection and is all taken between the same two frames.
    void pause();
    void resume();

    // What the viewer wrote to the streams collected.
    std::string standardOutput();
    std::string standardError();
    // Waits until standard output contains text.
    bool waitForOutput(const std::string& text, std::chrono::milliseconds timeout);

private:
    void collect(int fd, std::string& into);

    pid_t pid_ = -1;
    std::optional<int> status_;
    std::mutex mutex_;
    std::string stdout_;
    std::string stderr_;
    std::thread stdoutReader_;
    std::thread stderrReader_;
};

// A run of the viewer without a display, to its end within a minute: its
// exit status and what it wrote.
struct Finished {
    std::optional<int> status;
    std::string out, err;
};
Finished runViewer(const std::vector<std::string>& args, ViewerStreams streams = {});

// The binary under test.
std::string viewerBinary();

// Runs the viewer with args and no display (as --output and --stl run) and
// waits up to two minutes for its end.
std::unique_ptr<ViewerProcess> runWithoutDisplay(const std::vector<std::string>& args);
