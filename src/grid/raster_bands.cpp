#include "grid/raster_bands.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "grid/gdal_session.h"
#include "grid/row_bands.h"

namespace {

// Below this many samples a raster is read in one band: opening the file
// again on other threads would cost more than it saves.
constexpr int64_t kMinBandedSamples = int64_t{1} << 18;

// A band's rows are read a part of about this many samples at a time, so
// that what its reader does with them next finds them still in the cache.
constexpr int64_t kPartSamples = int64_t{1} << 20;

bool startsAnywhere(GDALDatasetH dataset) {
    const char* driver = GDALGetDriverShortName(GDALGetDatasetDriver(dataset));
    return driver && (std::strcmp(driver, "GTiff") == 0 || std::strcmp(driver, "SRTMHGT") == 0);
}

// The failure of the topmost band that failed.
class FirstFailure {
public:
    void record(int32_t row, std::string text) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (failed_ && row >= row_) return;
        failed_ = true;
        row_ = row;
        text_ = std::move(text);
    }
    bool failed() const { return failed_; }
    const std::string& text() const { return text_; }

private:
    std::mutex mutex_;
    bool failed_ = false;
    int32_t row_ = 0;
    std::string text_;
};

}  // namespace

RasterBands::RasterBands(GDALDatasetH dataset, std::string path, std::string shownName, int32_t factor,
                         unsigned threads)
    : dataset_(dataset),
      path_(std::move(path)),
      shownName_(std::move(shownName)),
      rows_(GDALGetRasterYSize(dataset)),
      threads_(threads) {
    const int64_t samples = int64_t{GDALGetRasterXSize(dataset)} * rows_;
    if (factor != 1 || threads < 2 || samples < kMinBandedSamples || !startsAnywhere(dataset)) return;
    int blockWidth = 0, blockHeight = 0;
    GDALGetBlockSize(GDALGetRasterBand(dataset, 1), &blockWidth, &blockHeight);
    blockRows_ = std::clamp(blockHeight, 1, rows_);
    const int32_t blocks = (rows_ + blockRows_ - 1) / blockRows_;
    bands_ = static_cast<int32_t>(std::min<int64_t>(threads, blocks));
}

bool RasterBands::read(const std::function<bool(GDALDatasetH, int32_t, int32_t)>& read, const std::string& fallback,
                       std::string& reason) const {
    if (bands_ == 1) {
        GdalErrorCatcher errors(path_, shownName_);
        if (read(dataset_, 0, rows_)) return true;
        reason = errors.firstFailure(fallback);
        return false;
    }
    const int32_t blocks = (rows_ + blockRows_ - 1) / blockRows_;
    const int64_t width = GDALGetRasterXSize(dataset_);
    const int32_t partBlocks = static_cast<int32_t>(std::max<int64_t>(1, kPartSamples / (width * blockRows_)));
    // Every band goes on to its own first failure, so that which failure
    // is the topmost does not depend on how the threads ran.
    FirstFailure failure;
    inBands(blocks, bands_, [&](int32_t firstBlock, int32_t endBlock) {
        GdalErrorCatcher errors(path_, shownName_);
        // The first band reads through the dataset already open.
        const GdalDataset own(firstBlock == 0 ? nullptr
                                              : GDALOpenEx(path_.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY |
                                                                              GDAL_OF_VERBOSE_ERROR,
                                                           allowedRasterDrivers(), nullptr, nullptr));
        GDALDatasetH dataset = firstBlock == 0 ? dataset_ : own.get();
        for (int32_t block = firstBlock; block < endBlock; block += partBlocks) {
            const int32_t first = block * blockRows_;
            const int32_t end = std::min<int64_t>(int64_t{std::min(block + partBlocks, endBlock)} * blockRows_, rows_);
            if (!dataset || !read(dataset, first, end)) {
                failure.record(first, errors.firstFailure(fallback));
                return;
            }
        }
    });
    if (!failure.failed()) return true;
    reason = failure.text();
    return false;
}
