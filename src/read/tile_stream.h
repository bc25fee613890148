#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "read/tiled_raster.h"

// The tiles of a TiledRaster held in memory while they are drawn: read on
// worker threads, those asked for first before the others, and the least
// recently drawn let go whenever the tiles held would pass the budget. The
// coarsest level's tile is read at once and always held, so that there is
// always a tile to draw from. Used from one thread (the event loop) but for
// its own workers; nothing it does waits for a read.
class TileStream : public TileSupply {
public:
    // budgetBytes bounds the tiles held (TileHeights::bytes), the coarsest
    // one apart; threads read them. Reads the coarsest tile here, and fails,
    // with the reason, when it cannot.
    TileStream(std::shared_ptr<const TiledRaster> raster, size_t budgetBytes, unsigned threads);
    ~TileStream();
    TileStream(const TileStream&) = delete;
    TileStream& operator=(const TileStream&) = delete;

    bool ready() const { return coarsest_ != nullptr; }
    const std::string& failure() const { return failure_; }
    const TileLayout& layout() const override { return raster_->layout(); }

    // The tiles wanted now, most wanted first; what was wanted before and is
    // not read yet is forgotten. Never waits.
    void want(const std::vector<TileKey>& keys) override;

    // The tile if it is held, marked drawn now; null while it is not read
    // (or cannot be). The tile stays whole until the next want().
    std::shared_ptr<const TileHeights> find(const TileKey& key) override;

    // Whether every tile wanted is held or cannot be read.
    bool settled() const;
    // Whether a tile failed to be read, and is not asked for again.
    bool cannotRead(const TileKey& key) const override;

    // Lines to tell, once each: a level whose tiles cannot be read, and why.
    std::vector<std::string> takeNotes();

    size_t bytesHeld() const;
    size_t tilesHeld() const;
    size_t budget() const { return budget_; }

private:
    struct Held {
        std::shared_ptr<const TileHeights> tile;
        uint64_t drawn = 0;
    };
    void work();
    // Whether the stream is being let go; read without the lock.
    bool stopping() const { return stoppingNow_.load(std::memory_order_relaxed); }
    void evictOverBudget();

    std::shared_ptr<const TiledRaster> raster_;
    size_t budget_;
    std::shared_ptr<const TileHeights> coarsest_;
    std::string failure_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::atomic<bool> stoppingNow_{false};
    std::vector<TileKey> wanted_;
    size_t nextWanted_ = 0;
    std::unordered_set<TileKey, TileKeyHash> reading_;
    std::unordered_map<TileKey, Held, TileKeyHash> held_;
    std::unordered_set<TileKey, TileKeyHash> failed_;
    std::unordered_set<int32_t> levelsNoted_;
    std::vector<std::string> notes_;
    size_t bytes_ = 0;
    uint64_t clock_ = 0;
    std::vector<std::thread> workers_;
};
