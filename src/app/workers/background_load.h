#pragma once

#include <list>
#include <optional>
#include <string>
#include <vector>

#include "grid/grid_pyramid.h"
#include "grid/pixel_grid.h"
#include "grid/slice_driver.h"
#include "read/load_pixel_grid.h"
#include "read/raster_decode.h"

// What a load on a worker thread came to.
struct FinishedLoad {
    // The picture's file, or, when not read, the file the load failed at
    // (a mosaic's tile).
    std::string path;
    bool read = false;
    // When read: the picture and how it was fitted into the grid limits.
    PixelGrid grid;
    // Its levels for the map view, built on the worker too.
    GridPyramid levels;
    GridReduction reduction;
    // What is to be said of it: how it was reduced, its heights, what the
    // decoder warned of, how it was paired with the heights.
    std::vector<std::string> notes;
    // When not read: why.
    std::string reason;
};

// Reads pictures off the event loop, as reloads (LoadKind::Reload), each on
// a thread of its own, once the file has settled (see waitUntilSettled);
// the event loop takes what a load gave between two frames, so that the
// picture on screen is never touched while it is drawn.
// Only the load started last ever gives anything: starting one asks the one
// under way to stop and drops whatever it comes to. Used from one thread.
class BackgroundLoader {
public:
    // start makes each load's thread (tests pass one that refuses).
    explicit BackgroundLoader(ThreadStarter start = startThread);
    // Asks every load still running to stop and waits for them.
    ~BackgroundLoader();
    BackgroundLoader(const BackgroundLoader&) = delete;
    BackgroundLoader& operator=(const BackgroundLoader&) = delete;

    // Starts reading path; with heights, the picture read is then made the
    // colours for them (draped by map position or paired by pixel), on the
    // worker too. heights must stay as it is until the load is taken.
    // Returns false, with reason, when no thread can be had for it: the load
    // under way, if any, then goes on.
    bool start(const std::string& path, std::string& reason, const PixelGrid* heights = nullptr);
    // The same for a picture that may be a mosaic, read again tile by tile.
    bool start(const PictureSource& source, std::string& reason, const PixelGrid* heights = nullptr);

    // What the load started last came to, once, when it has ended; nothing
    // while it runs or when there is none. Never waits.
    std::optional<FinishedLoad> takeFinished();

    // A line to tell of the load started last while it runs, once: that it
    // waits for a file changed a moment ago to settle. Never waits.
    std::optional<std::string> takeNote();

    // Whether the load started last has yet to be taken, and how far it has
    // got, from 0 to 1 (0 when there is none).
    bool loading() const;
    double fraction() const;

    // Whether any worker still runs, the last one started or one told to
    // stop that has not yet come to an end.
    bool anyRunning() const;

private:
    struct Job;
    // Joins the threads of the loads that have ended and were dropped.
    void reapDropped();

    // Oldest first; the last one is the load started last, until taken.
    std::list<Job> jobs_;
    bool lastTaken_ = true;
    ThreadStarter start_;
};
