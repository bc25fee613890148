#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>

#include "grid/pixel_grid.h"
#include "survey/contour_lines.h"

// Makes the contour lines of a grid's heights on a worker thread, so that
// the window goes on meanwhile. The worker reads the grid in place: until
// what it came to is taken, the event loop must leave the grid as it is
// (running() says so). One set at a time; used from one thread.
class BackgroundContours {
public:
    BackgroundContours() = default;
    // Stops the lines under way and waits.
    ~BackgroundContours();
    BackgroundContours(const BackgroundContours&) = delete;
    BackgroundContours& operator=(const BackgroundContours&) = delete;

    // Starts on heights at interval, tagged with what the set is made for;
    // false when a set is under way or no thread can be had.
    bool start(const PixelGrid& heights, double interval, uint64_t tag);

    // What the worker made, once it has ended: the set and its tag, or
    // nothing while under way, when none was started or when it failed.
    // Never waits.
    struct Made {
        bool made = false;
        uint64_t tag = 0;
        ContourSet set;
        std::string reason;
    };
    std::optional<Made> takeFinished();

    bool running() const { return job_ != nullptr; }

    // Stops the worker, if any, and waits for it.
    void stop();

private:
    struct Job {
        std::atomic<bool> stop{false};
        std::atomic<bool> ended{false};
        Made made;  // the worker's until ended
        std::thread worker;
    };
    std::unique_ptr<Job> job_;
};
