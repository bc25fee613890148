#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/offline/solid_run.h"
#include "render/relief_view.h"
#include "solid/solid_options.h"

// Writes the solid of the view's relief on a worker thread, as F9 asks, as
// the next free STEM-NNN.stl (app/solid_run.h), so that the window goes on
// while a large one is made. The worker reads the grids the view points
// to: until what it came to is taken, the event loop must leave them as
// they are (writing() says so). One solid at a time; used from one thread.
class BackgroundSolid {
public:
    BackgroundSolid() = default;
    // Stops a solid under way, which then leaves no file, and waits.
    ~BackgroundSolid();
    BackgroundSolid(const BackgroundSolid&) = delete;
    BackgroundSolid& operator=(const BackgroundSolid&) = delete;

    // Starts writing; returns false, with reason, when a solid is still
    // under way or no thread can be had for it.
    bool start(const ReliefView& view, const SolidOptions& options, const std::string& stem, std::string& reason);

    // What the solid came to, once, when it has been written or has failed;
    // nothing while it is under way or when there is none. Never waits.
    std::optional<SolidOutcome> takeFinished();

    // Whether a solid has been started and what it came to not yet taken.
    bool writing() const { return job_ != nullptr; }

    // Stops the solid under way, if any, and waits for the worker.
    void stop();

private:
    struct Job {
        std::atomic<bool> stop{false};
        std::atomic<bool> ended{false};
        SolidOutcome outcome;  // the worker's until ended
        std::thread worker;
    };
    std::unique_ptr<Job> job_;
};
