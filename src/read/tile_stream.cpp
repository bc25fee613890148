/*
 * Keeps a raster's tiles in memory for the thread that draws them while worker threads read them.
 * want() replaces the queue and wakes the workers; work() takes keys in order, reads each with the
 * lock off, then files it under held_ or failed_, and find() hands out what is held. One mutex
 * guards the queue, the sets, the byte count and the clock, which want() advances and which dates
 * tiles for eviction. The coarsest tile stands apart, set in the constructor and outside the
 * budget.
 */
#include "read/tile_stream.h"

#include <algorithm>

namespace {

constexpr int kAttempts = 3;

}  // namespace

TileStream::TileStream(std::shared_ptr<const TiledRaster> raster, size_t budgetBytes, unsigned threads)
    : raster_(std::move(raster)), budget_(budgetBytes) {
    // Read on the calling thread before a worker exists, so later reads of coarsest_ need no lock.
    // When it fails, no worker starts and ready() stays false.
    auto coarsest = std::make_shared<TileHeights>();
    if (!raster_->readTile({layout().levels() - 1, 0, 0}, *coarsest, failure_)) return;
    coarsest_ = std::move(coarsest);
    for (unsigned k = 0; k < std::max(1u, threads); ++k) {
        try {
            workers_.emplace_back([this] { work(); });
        } catch (const std::exception&) {
            // The threads already started are kept; the stream fails only when there is none.
            break;
        }
    }
    if (workers_.empty()) {
        coarsest_.reset();
        failure_ = "cannot start a thread to read tiles on";
    }
}

TileStream::~TileStream() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock, so that a worker between testing its condition and falling asleep
        // cannot miss the wake-up. stoppingNow_ cuts retries short while the lock is off.
        stopping_ = true;
        stoppingNow_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void TileStream::want(const std::vector<TileKey>& keys) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Tiles that find() does not ask for from here on keep an older date and are evicted
        // first.
        ++clock_;
        wanted_.clear();
        for (const TileKey& key : keys)
            if (!held_.count(key) && !failed_.count(key) && !reading_.count(key) && key != coarsest_->key)
                wanted_.push_back(key);
        nextWanted_ = 0;
        evictOverBudget();
    }
    wake_.notify_all();
}

std::shared_ptr<const TileHeights> TileStream::find(const TileKey& key) {
    if (coarsest_ && key == coarsest_->key) return coarsest_;
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = held_.find(key);
    if (found == held_.end()) return nullptr;
    found->second.drawn = clock_;
    return found->second.tile;
}

bool TileStream::settled() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return nextWanted_ >= wanted_.size() && reading_.empty();
}

bool TileStream::cannotRead(const TileKey& key) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return failed_.count(key) > 0;
}

std::vector<std::string> TileStream::takeNotes() {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> notes;
    notes.swap(notes_);
    return notes;
}

size_t TileStream::bytesHeld() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return bytes_;
}

size_t TileStream::tilesHeld() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return held_.size();
}

void TileStream::evictOverBudget() {
    while (bytes_ > budget_ && !held_.empty()) {
        const auto oldest = std::min_element(held_.begin(), held_.end(), [](const auto& a, const auto& b) {
            return a.second.drawn < b.second.drawn;
        });
        // Must come before the erase, which invalidates oldest. A caller still holding the tile's
        // pointer keeps it alive.
        bytes_ -= oldest->second.tile->bytes();
        held_.erase(oldest);
    }
}

void TileStream::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || nextWanted_ < wanted_.size(); });
        if (stopping_) return;
        // A copy, since want() may replace wanted_ while the lock is off during the read.
        const TileKey key = wanted_[nextWanted_++];
        if (held_.count(key) || reading_.count(key) || failed_.count(key)) continue;
        reading_.insert(key);
        lock.unlock();
        auto tile = std::make_shared<TileHeights>();
        std::string reason;
        // A read that fails (a server that stalls, refuses or breaks off) is
        // tried twice more before the tile is given up.
        bool read = false;
        for (int attempt = 0; attempt < kAttempts && !read && !stopping(); ++attempt)
            read = raster_->readTile(key, *tile, reason);
        lock.lock();
        // Done under the same lock that fills failed_ or held_, so settled() cannot see the tile
        // in none of them.
        reading_.erase(key);
        if (!read) {
            failed_.insert(key);
            if (levelsNoted_.insert(key.level).second)
                notes_.push_back("tiles of level " + std::to_string(key.level) +
                                 " cannot be read, shown coarser: " + reason);
            continue;
        }
        // The tile counts as drawn now: it is among those wanted.
        bytes_ += tile->bytes();
        held_[key] = Held{std::move(tile), clock_};
        evictOverBudget();
    }
}
