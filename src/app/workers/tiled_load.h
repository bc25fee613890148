#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "files/load_progress.h"
#include "grid/pixel_grid.h"
#include "read/tile_stream.h"
#include "read/tiled_raster.h"
#include "render/tiled_ground.h"

// The tiles of an elevation raster too large for the grid, for the map
// view: opened at once, the coarse levels the file lacks made on a worker
// (on every core), and the ground handed over once they are, so that the
// reduced grid is drawn until then. Used from the event loop.
class TiledLoad {
public:
    TiledLoad() = default;
    ~TiledLoad();
    TiledLoad(const TiledLoad&) = delete;
    TiledLoad& operator=(const TiledLoad&) = delete;

    // Starts on the raster at path, read into reduced at 1/factor, with
    // budgetBytes for the tiles held; one under way is dropped. Returns
    // false, with the reason, when the file cannot be read in tiles.
    bool start(const std::string& path, const PixelGrid& reduced, int32_t factor, size_t budgetBytes,
               std::string& reason);

    // The ground once its levels are made, null before (or without one);
    // never waits. wait() waits for them, for frames drawn offline.
    TiledGround* ground();
    TiledGround* wait();

    // The tiles the ground draws from, once there is a ground.
    TileStream& stream() { return *stream_; }

    // Whether levels are being made, and how far they have got.
    bool making() const;
    double fraction() const { return progress_ ? progress_->fraction() : 0; }

    // Why the levels could not be made, once.
    std::optional<std::string> takeFailure();

    // Lets the ground and its workers go.
    void stop();

private:
    void adopt();

    std::shared_ptr<TiledRaster> raster_;
    const PixelGrid* reduced_ = nullptr;
    int32_t factor_ = 1;
    size_t budget_ = 0;
    std::unique_ptr<LoadProgress> progress_;
    std::thread worker_;
    std::atomic<bool> ended_{false};
    // Written by the worker alone until it has ended.
    bool made_ = false;
    std::string failure_;
    bool failureTaken_ = false;
    std::unique_ptr<TileStream> stream_;
    std::unique_ptr<TiledGround> ground_;
};
