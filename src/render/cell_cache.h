#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "grid/slice_driver.h"
#include "render/cell_arrays.h"
#include "render/frame_walk.h"
#include "render/memory_budget.h"
#include "render/orientation.h"
#include "render/wire_entries.h"
#include "render/cell_source.h"
#include "render/daylight_field.h"
#include "render/relief_view.h"

// Whether a frame leaves out the cells that cannot reach the window. The
// picture is the same either way; Off is there to measure what culling
// saves.
enum class Culling { On, Off };

// Where the arrays for a changed source are built. In place, the update
// that needs them builds them, so that every frame is drawn from arrays
// that match it (frames drawn without a window, benchmarks). On workers,
// as the window builds them: a build too big to finish within a frame runs
// on threads of its own while the frames go on drawing the arrays there
// were, and the new ones replace them whole between two frames.
enum class Rebuild { InPlace, OnWorkers };

// The bytes of the grids a source is made from.
size_t gridBytes(const CellSource& source);

// Builds of fewer points than this are made in place even on workers: they
// take a few milliseconds, less than starting a frame of the old arrays.
constexpr double kPointsBuiltInPlace = double(1 << 18);

// The cells of the frame kept as vertex arrays between frames, rebuilt when
// what they are made of changes: any field of the CellSource, or the size of
// a grid.
class CellCache {
public:
    // budget says how many bytes the grids and the arrays may take together;
    // start starts the threads the arrays are built on, the worker of a
    // build on workers too.
    explicit CellCache(size_t (*budget)() = arrayMemoryBudget, ThreadStarter start = startThread,
                       Rebuild rebuild = Rebuild::InPlace)
        : budget_(budget), start_(std::move(start)), rebuild_(rebuild) {}
    explicit CellCache(Rebuild rebuild) : CellCache(arrayMemoryBudget, startThread, rebuild) {}
    // Stops a build under way and waits for it.
    ~CellCache();
    CellCache(const CellCache&) = delete;
    CellCache& operator=(const CellCache&) = delete;

    // Brings the arrays to the source: cheap when they match it; call
    // before each frame. In place, the old arrays are let go before the new
    // ones are made, so that a rebuild never holds both. On workers, a big
    // build starts on a worker (one under way for another source is stopped
    // first: the source asked for last wins) and the arrays there were stay
    // to be drawn until it is done; the update after that takes the new
    // ones in. Both sets then count in the budget; when they do not fit
    // together the old ones are let go and the new ones built in place.
    // Returns whether there are arrays to draw (shownWalk() says how they
    // are walked, which is the source's own once they match it); false when
    // the arrays for this source would exceed the budget or do not fit in
    // memory: the cache then holds nothing until the source changes.
    // walk is the source's frameWalkOf. heldBeside counts, besides the
    // source's own grids, the bytes of grids that the frame keeps but the
    // source does not name, such as the picture a coarser level was made
    // from. mode says how the frame walks the rows, kept with the arrays
    // for as long as they are drawn.
    bool update(const CellSource& source, const FrameWalk& walk, size_t heldBeside = 0,
                ViewMode mode = ViewMode::Turning);
    bool update(const CellSource& source) { return update(source, frameWalkOf(source)); }

    // The walk and the view (map or turning) of the arrays drawn: those of
    // the last source updated, or, while its build runs, of the source
    // before.
    const FrameWalk& shownWalk() const { return shown_.walk; }
    ViewMode shownMode() const { return shown_.mode; }
    // Whether the arrays drawn are those of the source updated last.
    bool showsLastUpdated() const;
    void rebuildOn(Rebuild rebuild) { rebuild_ = rebuild; }
    // Whether a build runs on a worker, which a frame must come to take in.
    bool building() const { return job_ != nullptr; }
    // Stops a build under way and waits until it reads nothing more, which
    // takes at most a row of cells on each of its threads; it lets its
    // arrays go on its own. Call before anything a build reads (the grids,
    // the ramps) changes.
    void stopBuilding();
    // The cache of what a frame draws meanwhile while there are no arrays to
    // draw and a build is under way: a coarser level of the view, built in
    // place. Let go once the build is taken in.
    CellCache& standIn();
    // How many builds on workers have been taken in.
    uint64_t buildsTaken() const { return buildsTaken_; }

    // Draws row k of the walk under the orientation, between beginRows() and
    // endRows(), which set up and restore the GL state the arrays need. With
    // culling, only runs of cells that can reach the visible volume are sent,
    // and a row with none makes no GL call at all.
    void beginRows() const;
    void drawRow(int32_t row, const Orientation& orientation, Culling culling);
    void endRows() const;

    const CellArrays& arrays() const { return shown_.arrays; }
    // The daylight the last update's source asked for, worked out for it
    // whether or not its arrays could be built; null when it asked for none,
    // and while a build on a worker works it out.
    const DaylightField* daylightField() const { return building() ? nullptr : daylightField_; }
    size_t bytesHeld() const;

private:
    struct GridSize {
        int32_t width = 0;
        int32_t height = 0;
        int32_t paddedWidth = 0;
    };
    // What the arrays were built from, and the sizes its grids had then: a
    // grid replaced in place at another size without a new generation is
    // still followed.
    struct Key {
        CellSource source;
        GridSize primary;
        GridSize heights;
    };
    static Key keyOf(const CellSource& source);

    // A build's arrays with what drawing them needs.
    struct Cells {
        Key key;
        FrameWalk walk;
        ViewMode mode = ViewMode::Turning;
        bool wireframe = false;
        CellArrays arrays;
        std::vector<uint32_t> rowIndices;
        WireRow wireRow;
        size_t bytes() const;
    };
    enum class Outcome { Built, OverBudget, OverBudgetBeside, OutOfMemory, Stopped };
    // Builds cells for the source, over budget when the grids, heldBeside
    // and the new arrays take more than it; OverBudgetBeside when they only
    // do with besideArrays bytes of arrays held as well.
    // The daylight the source asks for is worked out first, into the one
    // field kept for the latest source: one build at a time reads it.
    Outcome build(const CellSource& source, const FrameWalk& walk, size_t heldBeside, size_t besideArrays,
                  const std::atomic<bool>* stop, Cells& cells);
    void buildHere(const CellSource& source, const FrameWalk& walk, size_t heldBeside, ViewMode mode);
    // A build on a worker, with what it came to.
    struct Job {
        std::thread thread;
        std::atomic<bool> stop{false};
        std::atomic<bool> done{false};
        // Whether it may still read the source's grids.
        std::mutex mutex;
        std::condition_variable readingEnded;
        bool reading = true;
        Outcome outcome = Outcome::Stopped;
        Cells cells;
    };
    void startWorker(const CellSource& source, const FrameWalk& walk, size_t heldBeside, ViewMode mode);
    // Takes in what the worker came to, once it is done.
    void takeWorker(const CellSource& source, const FrameWalk& walk, size_t heldBeside, ViewMode mode);
    // Joins the stopped builds and the releases that have ended.
    void reapEnded();
    // Lets cells go: on workers on a thread of their own where one can be
    // had, since giving a big set back to the system takes long.
    void retire(Cells cells);
    // Lets the arrays drawn go.
    void releaseShown();
    void drawCells(int32_t row, int32_t firstCell, int32_t endCell);

    size_t (*budget_)();
    ThreadStarter start_;
    Rebuild rebuild_;
    // The source asked for last.
    Key key_{};
    // Whether there are arrays to draw, and they.
    bool showing_ = false;
    Cells shown_;
    // The build under way, those stopped that have yet to end, and the
    // threads letting cells go, each with its flag set once it has ended.
    std::unique_ptr<Job> job_;
    std::vector<std::unique_ptr<Job>> stopped_;
    struct Release {
        std::thread thread;
        std::unique_ptr<std::atomic<bool>> ended;
    };
    std::vector<Release> releases_;
    DaylightCache daylight_;
    const DaylightField* daylightField_ = nullptr;
    std::unique_ptr<CellCache> standIn_;
    uint64_t buildsTaken_ = 0;
};
