/*
 * Keeps one finished set of vertex arrays to draw while a replacement is built. update compares
 * the source's key with the last one asked for: a new key stops the build under way and, unless
 * the arrays drawn already match, builds on the calling thread or starts a worker, whose result a
 * later update takes in. Cells pass whole from a worker's Job to shown_, so drawing needs no lock.
 * A frame calls update, then beginRows, drawRow for its rows and endRows. The public methods share
 * members without a lock and so belong on one thread.
 */
#include "render/cell_cache.h"

#include <new>
#include <system_error>
#include <utility>

#include <GL/gl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "grid/row_slices.h"
#include "render/frame_walk.h"
#include "render/same_fields.h"

namespace {

template <typename T, typename A>
size_t bytesOf(const std::vector<T, A>& v) {
    return v.capacity() * sizeof(T);
}

size_t gridBytes(const PixelGrid& grid) { return bytesOf(grid.samples) + bytesOf(grid.fineHeights); }

double pointsOf(const FrameWalk& walk) { return double(walk.drawnRows + 1) * double(walk.drawnColumns + 1); }

// How far below the window's thread a build on workers runs.
constexpr int kBuildNiceness = 10;

// Small pictures are built faster than threads start.
unsigned buildThreads(const FrameWalk& walk) { return pointsOf(walk) < (1 << 16) ? 1 : usableCores(); }

}  // namespace

size_t gridBytes(const CellSource& source) {
    const PixelGrid* heights = source.heightGrid;
    // A height grid that is the primary grid itself is counted once. The primary grid must be
    // there, whereas keyOf takes a null one as size 0.
    return gridBytes(*source.primaryGrid) + (heights && heights != source.primaryGrid ? gridBytes(*heights) : 0);
}

CellCache::~CellCache() {
    // Stopping comes first because it can add to stopped_ and releases_. Both loops must then
    // join, as destroying a std::thread still joinable ends the program, and a worker uses this
    // cache's members.
    stopBuilding();
    for (std::unique_ptr<Job>& job : stopped_) job->thread.join();
    for (Release& release : releases_) release.thread.join();
}

CellCache::Key CellCache::keyOf(const CellSource& source) {
    auto sizeOf = [](const PixelGrid* grid) {
        return grid ? GridSize{grid->width, grid->height, grid->paddedWidth} : GridSize{};
    };
    return Key{source, sizeOf(source.primaryGrid), sizeOf(source.heightGrid)};
}

size_t CellCache::Cells::bytes() const {
    return bytesOf(arrays.positions) + bytesOf(arrays.colours) + bytesOf(arrays.runs) + bytesOf(arrays.rowRuns) +
           bytesOf(arrays.rowBounds) + bytesOf(rowIndices) + bytesOf(wireRow.positions) + bytesOf(wireRow.colours);
}

void CellCache::retire(Cells cells) {
    if (rebuild_ == Rebuild::InPlace || cells.bytes() == 0) return;
    reapEnded();
    try {
        // Room is made before the thread exists, so the push_back below cannot throw and destroy a
        // joinable thread. When no memory or thread can be had, the cells are simply freed on this
        // thread.
        releases_.reserve(releases_.size() + 1);
        auto ended = std::make_unique<std::atomic<bool>>(false);
        std::atomic<bool>* flag = ended.get();
        std::thread thread([cells = std::move(cells), flag]() mutable {
            cells = Cells{};
            flag->store(true, std::memory_order_release);
        });
        releases_.push_back({std::move(thread), std::move(ended)});
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
}

void CellCache::reapEnded() {
    for (auto job = stopped_.begin(); job != stopped_.end();) {
        if (!(*job)->done.load(std::memory_order_acquire)) {
            ++job;
            continue;
        }
        (*job)->thread.join();
        // One that ended before it saw the stop leaves whole arrays.
        Cells cells = std::exchange((*job)->cells, Cells{});
        job = stopped_.erase(job);
        retire(std::move(cells));
    }
    for (auto release = releases_.begin(); release != releases_.end();) {
        if (!release->ended->load(std::memory_order_acquire)) {
            ++release;
            continue;
        }
        release->thread.join();
        release = releases_.erase(release);
    }
}

void CellCache::releaseShown() {
    showing_ = false;
    retire(std::exchange(shown_, Cells{}));
}

CellCache::Outcome CellCache::build(const CellSource& source, const FrameWalk& walk, size_t heldBeside,
                                    size_t besideArrays, const std::atomic<bool>* stop, Cells& cells) {
    const unsigned threads = buildThreads(walk);
    CellSource lit = source;
    lit.daylightField = daylightField_ = daylight_.update(source, usableCores());
    try {
        CellLayout layout = cellLayoutOf(lit, walk, threads, start_, stop);
        if (stop && *stop) return Outcome::Stopped;
        const size_t needed = gridBytes(source) + heldBeside + layout.bytes();
        const size_t budget = budget_();
        if (needed > budget) return Outcome::OverBudget;
        // With a budget of 100, grids of 30 and new arrays of 50, the 80 needed fits; 40 of old
        // arrays make it 120, so takeWorker has to drop those first.
        if (needed + besideArrays > budget) return Outcome::OverBudgetBeside;
        // Read here because the layout is moved away below.
        const size_t wireValues = layout.wireValues();
        // The key comes from source, not lit: update compares it with keys of the caller's source,
        // and the daylight pointer set above could make them differ.
        cells.key = keyOf(source);
        cells.walk = walk;
        cells.wireframe = source.wireframe;
        cells.arrays = buildCellArrays(lit, std::move(layout), threads, start_, stop);
        cells.rowIndices = cells.wireframe ? wireRowIndices(cells.arrays.columns)
                                           : filledRowIndices(cells.arrays.columns, cells.arrays.pointsPerRow);
        cells.wireRow.positions.resize(wireValues);
        cells.wireRow.colours.resize(wireValues);
        return stop && *stop ? Outcome::Stopped : Outcome::Built;
    } catch (const std::bad_alloc&) {
        cells = Cells{};
        return Outcome::OutOfMemory;
    }
}

void CellCache::buildHere(const CellSource& source, const FrameWalk& walk, size_t heldBeside, ViewMode mode) {
    releaseShown();
    Cells cells;
    if (build(source, walk, heldBeside, 0, nullptr, cells) != Outcome::Built) return;
    cells.mode = mode;
    shown_ = std::move(cells);
    showing_ = true;
}

void CellCache::startWorker(const CellSource& source, const FrameWalk& walk, size_t heldBeside, ViewMode mode) {
    const size_t beside = shown_.bytes();
    try {
        auto job = std::make_unique<Job>();
        Job* running = job.get();
        // The source and walk are copied, but the copy still points at the caller's grids, which
        // must stay unchanged until reading is false.
        job->thread = start_([this, running, source, walk, heldBeside, beside, mode] {
            // Below the window's frames, which the build's threads, started
            // from this one, would otherwise slow.
            setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kBuildNiceness);
            Cells cells;
            Outcome outcome = build(source, walk, heldBeside, beside, &running->stop, cells);
            {
                const std::lock_guard<std::mutex> lock(running->mutex);
                // Changed under the mutex, or stopBuilding could test the flag, miss the
                // notification and wait for ever.
                running->reading = false;
            }
            running->readingEnded.notify_all();
            // What a stopped build made is let go here, off the event loop.
            if (running->stop) {
                outcome = Outcome::Stopped;
                cells = Cells{};
            }
            cells.mode = mode;
            running->cells = std::move(cells);
            running->outcome = outcome;
            // Set last: the release store pairs with the acquire loads in update and reapEnded, so
            // whoever sees it also sees the cells and outcome, and the join that follows is brief.
            running->done.store(true, std::memory_order_release);
        });
        job_ = std::move(job);
    } catch (const std::system_error&) {
        buildHere(source, walk, heldBeside, mode);
    } catch (const std::bad_alloc&) {
        buildHere(source, walk, heldBeside, mode);
    }
}

void CellCache::takeWorker(const CellSource& source, const FrameWalk& walk, size_t heldBeside, ViewMode mode) {
    job_->thread.join();
    const std::unique_ptr<Job> job = std::move(job_);
    switch (job->outcome) {
    case Outcome::Built:
        releaseShown();
        shown_ = std::exchange(job->cells, Cells{});
        showing_ = true;
        ++buildsTaken_;
        standIn_.reset();
        break;
    case Outcome::OverBudgetBeside:
        // Not beside the arrays there are: those go first, and the frames
        // draw a coarser stand-in meanwhile.
        releaseShown();
        // With the old arrays gone, beside is 0, so the new build cannot end in OverBudgetBeside
        // again and this does not repeat.
        startWorker(source, walk, heldBeside, mode);
        break;
    case Outcome::OverBudget:
    case Outcome::OutOfMemory:
    case Outcome::Stopped: releaseShown(); break;
    }
}

void CellCache::stopBuilding() {
    if (!job_) return;
    job_->stop = true;
    {
        // Until this wait ends, the build may read the grids and use daylight_, which the next
        // build updates.
        std::unique_lock<std::mutex> lock(job_->mutex);
        job_->readingEnded.wait(lock, [this] { return !job_->reading; });
    }
    // Out of memory to keep it beside those stopped before, it ends here.
    try {
        stopped_.push_back(std::move(job_));
    } catch (const std::bad_alloc&) {
        job_->thread.join();
        job_.reset();
    }
    reapEnded();
}

bool CellCache::update(const CellSource& source, const FrameWalk& walk, size_t heldBeside, ViewMode mode) {
    reapEnded();
    const Key key = keyOf(source);
    // A source whose build failed still matches key_, so it is not tried again on every frame;
    // only a finished worker needs attention.
    if (sameFields(key, key_)) {
        if (job_ && job_->done.load(std::memory_order_acquire)) takeWorker(source, walk, heldBeside, mode);
        return showing_;
    }
    key_ = key;
    stopBuilding();
    // Back to the arrays drawn, before the build for another source was done.
    if (showing_ && sameFields(key, shown_.key)) return true;
    // A walk of 511 by 511 cells has 512 * 512 = 262144 points, which is not below the limit and
    // goes to a worker; with 510 rows it is built here. With nothing to draw meanwhile, a build of
    // any size is made here.
    if (rebuild_ == Rebuild::InPlace || !showing_ || pointsOf(walk) < kPointsBuiltInPlace)
        buildHere(source, walk, heldBeside, mode);
    else
        startWorker(source, walk, heldBeside, mode);
    return showing_;
}

CellCache& CellCache::standIn() {
    if (!standIn_) standIn_ = std::make_unique<CellCache>(budget_, start_, Rebuild::InPlace);
    return *standIn_;
}

bool CellCache::showsLastUpdated() const { return showing_ && sameFields(shown_.key, key_); }

void CellCache::beginRows() const {
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    // Lighting state includes the shade model, so endRows brings back the caller's.
    glPushAttrib(GL_LIGHTING_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glShadeModel(GL_FLAT);
}

void CellCache::drawRow(int32_t row, const Orientation& orientation, Culling culling) {
    const CellArrays& arrays = shown_.arrays;
    // Also covers arrays with no cells, whose rowRuns is empty and must not be indexed.
    if (row >= arrays.rows) return;
    const glm::dmat3& turn = orientation.matrix();
    auto seen = [&](const Bounds& bounds) { return culling == Culling::Off || mayReachViewVolume(bounds, turn); };
    const auto r = static_cast<size_t>(row);
    if (!seen(arrays.rowBounds[r])) return;
    bool loaded = false;
    const uint32_t endRun = arrays.rowRuns[r + 1];
    for (uint32_t k = arrays.rowRuns[r]; k < endRun;) {
        if (!seen(arrays.runs[k].bounds)) {
            ++k;
            continue;
        }
        // Runs seen side by side go in one call.
        const int32_t first = arrays.runs[k].firstCell;
        int32_t end = arrays.runs[k].endCell;
        // Runs 0 to 4, 4 to 9 and 12 to 15, all seen, go out as cells 0 to 9 and 12 to 15. The
        // loop leaves k at the first run not joined, which the outer loop tests afresh.
        while (++k < endRun && arrays.runs[k].firstCell == end && seen(arrays.runs[k].bounds))
            end = arrays.runs[k].endCell;
        if (!loaded) {
            orientation.load();
            loaded = true;
        }
        drawCells(row, first, end);
    }
}

void CellCache::drawCells(int32_t row, int32_t firstCell, int32_t endCell) {
    const CellArrays& arrays = shown_.arrays;
    const bool wireframe = shown_.wireframe;
    const float* positions = nullptr;
    const float* colours = nullptr;
    if (wireframe) {
        fillWireCells(arrays, row, firstCell, endCell, shown_.wireRow);
        positions = shown_.wireRow.positions.data();
        colours = shown_.wireRow.colours.data();
    } else {
        // The pointers start at this row's first point, so the same rowIndices serve every row.
        const size_t first = 3 * static_cast<size_t>(row) * static_cast<size_t>(arrays.pointsPerRow);
        positions = &arrays.positions[first];
        colours = &arrays.colours[first];
    }
    const size_t corners = wireframe ? kWireCellCorners.size() : kFilledCellCorners.size();
    glVertexPointer(3, GL_FLOAT, 0, positions);
    glColorPointer(3, GL_FLOAT, 0, colours);
    glDrawElements(wireframe ? GL_LINES : GL_TRIANGLES, static_cast<GLsizei>(corners * size_t(endCell - firstCell)),
                   GL_UNSIGNED_INT, &shown_.rowIndices[corners * static_cast<size_t>(firstCell)]);
}

void CellCache::endRows() const {
    glPopAttrib();
    glPopClientAttrib();
}

size_t CellCache::bytesHeld() const { return shown_.bytes(); }
