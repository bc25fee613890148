#include "grid/raster_bands.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "grid/gdal_session.h"
#include "grid/load_progress.h"
#include "grid/row_bands.h"

namespace {

// Below this many samples a raster is read on one thread: opening the file
// again on others would cost more than it saves.
constexpr int64_t kMinBandedSamples = int64_t{1} << 18;

// Rows are read a part of about this many samples at a time, so that what
// is done with them next finds them still in the cache.
constexpr int64_t kPartSamples = int64_t{1} << 20;

bool startsAnywhere(GDALDatasetH dataset) {
    const char* driver = GDALGetDriverShortName(GDALGetDatasetDriver(dataset));
    return driver && (std::strcmp(driver, "GTiff") == 0 || std::strcmp(driver, "SRTMHGT") == 0);
}

int CPL_STDCALL advanceProgress(double fraction, const char*, void* progress) {
    return static_cast<LoadProgress*>(progress)->advance(fraction);
}

// The failure (or the warning) of the topmost part that failed (or warned).
class TopmostMessage {
public:
    void record(int32_t row, std::string text) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (held_ && row >= row_) return;
        held_ = true;
        row_ = row;
        text_ = std::move(text);
    }
    bool held() const { return held_; }
    const std::string& text() const { return text_; }

private:
    std::mutex mutex_;
    bool held_ = false;
    int32_t row_ = 0;
    std::string text_;
};

}  // namespace

RasterBands::RasterBands(GDALDatasetH dataset, std::string path, std::string shownName, int32_t factor,
                         unsigned threads, LoadProgress* progress)
    : dataset_(dataset),
      path_(std::move(path)),
      shownName_(std::move(shownName)),
      factor_(factor),
      rows_(GDALGetRasterYSize(dataset)),
      progress_(progress) {
    int blockWidth = 0, blockHeight = 0;
    GDALGetBlockSize(GDALGetRasterBand(dataset, 1), &blockWidth, &blockHeight);
    blockRows_ = std::clamp(blockHeight, 1, rows_);
    const int64_t samples = int64_t{GDALGetRasterXSize(dataset)} * rows_;
    if (factor != 1 || threads < 2 || samples < kMinBandedSamples || !startsAnywhere(dataset)) return;
    const int32_t blocks = (rows_ + blockRows_ - 1) / blockRows_;
    bands_ = static_cast<int32_t>(std::min<int64_t>(threads, blocks));
}

bool RasterBands::readReduced(const PartRead& readAll, const std::string& fallback, std::string& warning,
                              std::string& reason) const {
    GDALRasterIOExtraArg arguments;
    INIT_RASTERIO_EXTRA_ARG(arguments);
    if (progress_) {
        arguments.pfnProgress = advanceProgress;
        arguments.pProgressData = progress_;
    }
    GdalErrorCatcher errors(path_, shownName_);
    errors.watch();
    const bool read = readAll(dataset_, 0, rows_, &arguments);
    warning = errors.firstProblemWatched();
    if (read) return true;
    reason = progress_ && progress_->stopRequested() ? LoadProgress::kStoppedReason : errors.firstFailure(fallback);
    return false;
}

bool RasterBands::read(const PartRead& read, const std::string& fallback, std::string& warning,
                       std::string& reason) const {
    if (factor_ != 1) return readReduced(read, fallback, warning, reason);
    const int32_t blocks = (rows_ + blockRows_ - 1) / blockRows_;
    const int64_t width = GDALGetRasterXSize(dataset_);
    const int32_t partBlocks = static_cast<int32_t>(std::max<int64_t>(1, kPartSamples / (width * blockRows_)));
    // Every band goes on to its own first failure, so that which failure
    // is the topmost does not depend on how the threads ran.
    TopmostMessage failure, warned;
    std::atomic<int64_t> rowsRead{0};
    std::atomic<bool> stopped{false};
    inBands(blocks, bands_, [&](int32_t firstBlock, int32_t endBlock) {
        GdalErrorCatcher errors(path_, shownName_);
        // The first band reads through the dataset already open.
        const GdalDataset own(firstBlock == 0 ? nullptr
                                              : GDALOpenEx(path_.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY |
                                                                              GDAL_OF_VERBOSE_ERROR,
                                                           allowedRasterDrivers(), nullptr, nullptr));
        GDALDatasetH dataset = firstBlock == 0 ? dataset_ : own.get();
        // What GDAL says from here on is about the values.
        errors.watch();
        bool warnedHere = false;
        for (int32_t block = firstBlock; block < endBlock; block += partBlocks) {
            if (progress_ && progress_->stopRequested()) {
                stopped = true;
                return;
            }
            const int32_t first = block * blockRows_;
            const int32_t end = std::min<int64_t>(int64_t{std::min(block + partBlocks, endBlock)} * blockRows_, rows_);
            if (!dataset || !read(dataset, first, end, nullptr)) {
                failure.record(first, errors.firstFailure(fallback));
                return;
            }
            if (!warnedHere && !errors.firstProblemWatched().empty()) {
                warned.record(first, errors.firstProblemWatched());
                warnedHere = true;
            }
            const int64_t done = rowsRead += end - first;
            if (progress_ && !progress_->advance(double(done) / rows_)) {
                stopped = true;
                return;
            }
        }
    });
    warning = warned.held() ? warned.text() : "";
    if (stopped) {
        reason = LoadProgress::kStoppedReason;
        return false;
    }
    if (failure.held()) {
        reason = failure.text();
        return false;
    }
    // Threads may have told their parts out of order.
    if (progress_) progress_->advance(1);
    return true;
}
