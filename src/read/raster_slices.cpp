#include "read/raster_slices.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>

#include "read/gdal_session.h"
#include "files/load_progress.h"
#include "grid/slice_driver.h"

namespace {

// Below this many samples a raster is read on one thread: opening the file
// again on others would cost more than it saves.
constexpr int64_t kMinSlicedSamples = int64_t{1} << 18;

// Rows are read a part of about this many samples at a time, so that what
// is done with them next finds them still in the cache.
constexpr int64_t kPartSamples = int64_t{1} << 20;

// Rows of blocks in a part, and parts in a raster.
int32_t blocksPerPart(int64_t width, int32_t blockRows) {
    return static_cast<int32_t>(std::max<int64_t>(1, kPartSamples / (width * blockRows)));
}

int32_t partsOf(int64_t width, int32_t rows, int32_t blockRows) {
    const int32_t blocks = (rows + blockRows - 1) / blockRows;
    const int32_t partBlocks = blocksPerPart(width, blockRows);
    return (blocks + partBlocks - 1) / partBlocks;
}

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

RasterSlices::RasterSlices(GDALDatasetH dataset, std::string path, std::string shownName, int32_t factor,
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
    if (factor != 1 || threads < 2 || samples < kMinSlicedSamples || !startsAnywhere(dataset)) return;
    slices_ = static_cast<int32_t>(std::min<int64_t>(threads, partsOf(GDALGetRasterXSize(dataset), rows_, blockRows_)));
}

bool RasterSlices::readReduced(const PartRead& readAll, const std::string& fallback, std::string& warning,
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

bool RasterSlices::read(const PartRead& read, const std::string& fallback, std::string& warning,
                       std::string& reason) const {
    if (factor_ != 1) return readReduced(read, fallback, warning, reason);
    const int32_t partBlocks = blocksPerPart(GDALGetRasterXSize(dataset_), blockRows_);
    const int32_t parts = partsOf(GDALGetRasterXSize(dataset_), rows_, blockRows_);
    // Threads take the parts in order as they come free, so that a thread
    // the system holds back delays no other; each stops at its first
    // failure. Every part above the topmost failure is then read, whichever
    // threads ran, and which failure (or warning) is the topmost does not
    // depend on how they ran.
    std::atomic<int32_t> nextPart{0};
    TopmostMessage failure, warned;
    std::atomic<int64_t> rowsRead{0};
    std::atomic<bool> stopped{false};
    const bool ran = runSlices(slices_, static_cast<unsigned>(slices_), [&](int32_t slice) {
        GdalErrorCatcher errors(path_, shownName_);
        // The first thread reads through the dataset already open; one that
        // cannot open its own leaves the parts to the others.
        const GdalDataset own(slice == 0 ? nullptr
                                        : GDALOpenEx(path_.c_str(),
                                                     GDAL_OF_RASTER | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR,
                                                     allowedRasterDrivers(), nullptr, nullptr));
        GDALDatasetH dataset = slice == 0 ? dataset_ : own.get();
        if (!dataset) return;
        // What GDAL says from here on is about the values.
        errors.watch();
        bool warnedHere = false;
        for (int32_t part = nextPart++; part < parts; part = nextPart++) {
            if (progress_ && progress_->stopRequested()) {
                stopped = true;
                return;
            }
            const int32_t first = part * partBlocks * blockRows_;
            const int32_t end = std::min<int64_t>(int64_t{first} + int64_t{partBlocks} * blockRows_, rows_);
            if (!read(dataset, first, end, nullptr)) {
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
    if (!ran) throw std::bad_alloc();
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
