#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "files/png_encode.h"

// What a save came to: the console line to print, on standard output when
// the file was written, on standard error when it was not.
struct FrameSaved {
    bool written = false;
    std::string line;
};

// Writes the frames F12 keeps as PNGs on a worker thread, one after another
// in the order they were asked for, each as the next free STEM-NNN.png in
// the folder the viewer was started in, so that the window never waits for
// the disk. Used from one thread.
class FrameSaver {
public:
    FrameSaver() = default;
    ~FrameSaver() { finish(); }
    FrameSaver(const FrameSaver&) = delete;
    FrameSaver& operator=(const FrameSaver&) = delete;

    void save(RgbPicture picture, const std::string& stem);

    // The saves that have ended since the last call, in order. Never waits.
    std::vector<FrameSaved> takeFinished();

    // Whether a save asked for has yet to be taken.
    bool saving() const;

    // Writes what was asked and not yet written, then ends the worker.
    void finish();

private:
    struct Request {
        RgbPicture picture;
        std::string stem;
    };
    void work();

    mutable std::mutex mutex_;
    std::condition_variable asked_;
    std::deque<Request> requests_;
    std::vector<FrameSaved> finished_;
    size_t untaken_ = 0;
    bool ending_ = false;
    std::thread worker_;
};
