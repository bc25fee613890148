#pragma once

#include <chrono>
#include <optional>
#include <string>

#include <sys/inotify.h>

#include "files/file_settle.h"

// Follows one file by its name through inotify on its folder, so that a
// file rewritten in place, replaced by a rename onto its name, or deleted
// and brought back are all seen, and the folder too when it is removed and
// made again. Nothing here waits: the event loop calls poll() on each turn
// and it takes only what the kernel has queued.
class FileWatch {
public:
    using Clock = std::chrono::steady_clock;

    // A change is reported once the file has been left alone for settle:
    // editors and exporters write in steps.
    explicit FileWatch(Clock::duration settle = kSettleTime) : settle_(settle) {}
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // Starts following path; false, with reason, when that cannot be set up.
    bool start(const std::string& path, std::string& reason);

    // Takes the events queued since the last call, at time now. True once
    // per change, when the file is there, no writer holds it (one that has
    // written to it has closed it since) and nothing has touched it for the
    // settle time; a file deleted stays unreported until it comes back.
    bool poll(Clock::time_point now);

    // Once, when following had to stop (the folder came back as one that
    // cannot be watched): why.
    std::optional<std::string> takeStopReason();

private:
    // Watches the path's folder; false, errno telling why, when it cannot.
    bool watchFolder();
    void take(const inotify_event& event, Clock::time_point now);

    int fd_ = -1;
    int folderWatch_ = -1;
    std::string folder_;
    std::string name_;
    Clock::duration settle_;
    bool pending_ = false;
    bool held_ = false;
    Clock::time_point lastTouched_{};
    std::string stopReason_;
};
