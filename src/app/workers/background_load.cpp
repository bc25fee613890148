#include "app/workers/background_load.h"

#include <atomic>
#include <iterator>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "app/workers/grid_store.h"
#include "files/failure.h"
#include "files/file_settle.h"
#include "read/load_notes.h"
#include "read/load_pixel_grid.h"
#include "files/load_progress.h"
#include "read/raster_url.h"
#include "terrain/map_drape.h"

struct BackgroundLoader::Job {
    Job(const PictureSource& source, const PixelGrid* heights, const ThreadStarter& start)
        : worker(start([this, source, heights] { run(source, heights); })) {}
    ~Job() {
        progress.requestStop();
        worker.join();
    }

    bool ended() const { return ended_.load(std::memory_order_acquire); }

    LoadProgress progress;
    // Written by the worker alone until it has ended, then read by the event
    // loop alone.
    FinishedLoad result;
    // Whether the note that the load waits for the file has been taken.
    bool waitNoted = false;

    bool waitedToSettle() const { return waited_.load(std::memory_order_acquire); }

private:
    void run(const PictureSource& source, const PixelGrid* heights) {
        result.path = source.path;
        // Nothing may leave a thread but its end: a load that runs out of
        // memory is refused as any other.
        try {
            load(source, heights);
        } catch (const std::bad_alloc&) {
            result.read = false;
            result.grid = PixelGrid();
            result.levels = GridPyramid();
            result.reason = "not enough memory for the reload";
        }
        ended_.store(true, std::memory_order_release);
    }

    void load(const PictureSource& source, const PixelGrid* heights) {
        const std::string& path = source.path;
        // Until the file read is the one that settled: one changed while it
        // was read, or replaced by another (renamed over it), is read again,
        // from its start, once it has settled in turn. A server's file is
        // read as it is.
        for (;;) {
            if (isRasterUrl(path)) {
                LoadFailure failure;
                result.read = loadPicture(result.grid, source, result.reduction, failure, LoadKind::Reload, &progress);
                if (!result.read) result.reason = failure.reason;
                break;
            }
            FileState settled;
            if (!waitUntilSettled(path, progress, [this] { waited_.store(true, std::memory_order_release); },
                                  settled)) {
                result.reason = LoadProgress::kStoppedReason;
                break;
            }
            LoadFailure failure;
            result.read = loadPicture(result.grid, source, result.reduction, failure, LoadKind::Reload, &progress);
            if (!result.read) result.path = failure.path, result.reason = failure.reason;
            if (fileStateOf(path) == settled) break;
            result.read = false;
        }
        if (result.read) {
            result.notes = loadNotes(result.reduction, result.grid);
            if (heights) pairColoursWithHeights(result.grid, *heights, result.notes);
            buildLevels(result.levels, result.grid);
            progress.advance(1);
        }
    }

    std::atomic<bool> waited_{false};

    std::atomic<bool> ended_{false};
    // Last, so that it starts once everything it uses is made.
    std::thread worker;
};

BackgroundLoader::BackgroundLoader(ThreadStarter start) : start_(std::move(start)) {}

BackgroundLoader::~BackgroundLoader() {
    // Every load told to stop before any is waited for.
    for (Job& job : jobs_) job.progress.requestStop();
}

bool BackgroundLoader::start(const std::string& path, std::string& reason, const PixelGrid* heights) {
    return start(PictureSource{path, {}}, reason, heights);
}

bool BackgroundLoader::start(const PictureSource& source, std::string& reason, const PixelGrid* heights) {
    reapDropped();
    try {
        jobs_.emplace_back(source, heights, start_);
    } catch (const std::system_error& error) {
        return fail(reason, "cannot start a thread for the reload: " + error.code().message());
    } catch (const std::bad_alloc&) {
        return fail(reason, "not enough memory for the reload");
    }
    if (!lastTaken_) std::prev(jobs_.end(), 2)->progress.requestStop();
    lastTaken_ = false;
    return true;
}

std::optional<FinishedLoad> BackgroundLoader::takeFinished() {
    reapDropped();
    if (lastTaken_ || !jobs_.back().ended()) return std::nullopt;
    FinishedLoad finished = std::move(jobs_.back().result);
    jobs_.pop_back();
    lastTaken_ = true;
    return finished;
}

std::optional<std::string> BackgroundLoader::takeNote() {
    if (lastTaken_) return std::nullopt;
    Job& last = jobs_.back();
    if (last.waitNoted || !last.waitedToSettle()) return std::nullopt;
    last.waitNoted = true;
    return "changed less than " + std::to_string(kSettleTime.count()) +
           " ms ago; the reload waits until it has stayed unchanged that long";
}

bool BackgroundLoader::loading() const { return !lastTaken_; }

double BackgroundLoader::fraction() const { return lastTaken_ ? 0 : jobs_.back().progress.fraction(); }

bool BackgroundLoader::anyRunning() const {
    for (const Job& job : jobs_)
        if (!job.ended()) return true;
    return false;
}

void BackgroundLoader::reapDropped() {
    const auto dropped = lastTaken_ ? jobs_.end() : std::prev(jobs_.end());
    for (auto job = jobs_.begin(); job != dropped;) job = job->ended() ? jobs_.erase(job) : std::next(job);
}
