/*
 * Opens a raster in tiles, has its coarse levels made on a worker thread and builds the drawable
 * ground on the caller's thread. The worker leaves its result in made_ and failure_ and then
 * raises ended_; ground and wait both go through adopt, which builds stream and ground once that
 * flag is up.
 */
#include "app/workers/tiled_load.h"

#include "grid/usable_cores.h"

TiledLoad::~TiledLoad() { stop(); }

void TiledLoad::stop() {
    if (progress_) progress_->requestStop();
    if (worker_.joinable()) worker_.join();
    // The ground is built on the stream and the stream on the raster, so they go in that order,
    // after the join because the worker uses raster_.
    ground_.reset();
    stream_.reset();
    raster_.reset();
}

bool TiledLoad::start(const std::string& path, const PixelGrid& reduced, int32_t factor, size_t budgetBytes,
                      std::string& reason) {
    stop();
    const size_t slash = path.find_last_of('/');
    std::unique_ptr<TiledRaster> raster =
        TiledRaster::open(path, slash == std::string::npos ? path : path.substr(slash + 1), reason);
    if (!raster) return false;
    raster_ = std::move(raster);
    // Only the address is kept, and adopt reads it later, so the grid must still be there then.
    reduced_ = &reduced;
    factor_ = factor;
    budget_ = budgetBytes;
    failure_.clear();
    failureTaken_ = false;
    made_ = false;
    ended_ = false;
    progress_ = std::make_unique<LoadProgress>();
    try {
        worker_ = std::thread([this] {
            std::string why;
            made_ = raster_->makeLevels(usableCores(), progress_.get(), why);
            if (!made_) failure_ = why;
            // Pairs with the acquire loads: whoever reads true also sees made_ and failure_ as the
            // worker left them.
            ended_.store(true, std::memory_order_release);
        });
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void TiledLoad::adopt() {
    if (ground_ || !raster_ || !ended_.load(std::memory_order_acquire)) return;
    if (worker_.joinable()) worker_.join();
    if (!made_) return;
    stream_ = std::make_unique<TileStream>(raster_, budget_, usableCores());
    if (!stream_->ready()) {
        // Handed out by takeFailure like a failure of the worker; clearing made_ keeps later calls
        // from trying again.
        failure_ = stream_->failure();
        made_ = false;
        stream_.reset();
        return;
    }
    ground_ = std::make_unique<TiledGround>(*stream_, *reduced_, factor_);
}

TiledGround* TiledLoad::ground() {
    adopt();
    return ground_.get();
}

TiledGround* TiledLoad::wait() {
    if (worker_.joinable()) worker_.join();
    return ground();
}

bool TiledLoad::making() const { return raster_ && !ended_.load(std::memory_order_acquire); }

std::optional<std::string> TiledLoad::takeFailure() {
    if (failure_.empty() || failureTaken_ || !ended_.load(std::memory_order_acquire)) return std::nullopt;
    failureTaken_ = true;
    return failure_;
}
