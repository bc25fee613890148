/*
 * Serves the tiles of an elevation raster at every level of detail, from a local file or a server.
 * start() opens the raster and settles where each level comes from: the file itself, averages of a
 * finer level in the file, or levels that makeLevels() builds in memory. readTile() then copies
 * from memory or goes through readWindow(). Reads may run on several threads, each borrowing a
 * GDAL dataset from a shared pool; tiles of made levels are refused until made_ is set. Missing
 * values come out as NaN.
 */
#include "read/tiled_raster.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>

#include <gdal.h>

#include "files/input_file.h"
#include "grid/slice_driver.h"
#include "grid/elevation_heights.h"
#include "read/gdal_descriptor_file.h"
#include "read/gdal_session.h"
#include "read/raster_kind.h"
#include "read/raster_url.h"

namespace {

// The levels made in memory start at the first no larger than this: a
// 65536 x 65536 raster's fourth, 4096 x 4096, and a third more above it.
constexpr size_t kLargestMadeLevelBytes = size_t{64} << 20;

// A pass over the file reads windows of about this many samples at a time,
// whole blocks of it.
constexpr int64_t kPassWindowSamples = int64_t{1} << 20;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Where a level's samples come from.
enum class LevelSource { File, Averaged, Made };

// The mean of the values that are not NaN, NaN where none is.
struct MeanOf {
    // Summed in double, since many floats added up in float would lose their low digits. For 2,
    // NaN and 4 the sum is 6, the count 2 and the mean 3.
    double sum = 0;
    int32_t count = 0;
    void add(float v) {
        if (std::isnan(v)) return;
        sum += v;
        ++count;
    }
    float value() const { return count ? static_cast<float>(sum / count) : kNaN; }
};

// A level held in memory, rows from the top.
struct MadeLevel {
    int64_t width = 0;
    int64_t height = 0;
    std::vector<float> values;
    float at(int64_t row, int64_t column) const { return values[static_cast<size_t>(row * width + column)]; }
};

// The level above made by halving: each sample the mean of a block of two by
// two below, or fewer along an odd last row or column.
MadeLevel halvedLevel(const MadeLevel& fine) {
    MadeLevel coarse{TileLayout::halved(fine.width, 1), TileLayout::halved(fine.height, 1), {}};
    coarse.values.resize(static_cast<size_t>(coarse.width * coarse.height));
    for (int64_t i = 0; i < coarse.height; ++i)
        for (int64_t j = 0; j < coarse.width; ++j) {
            MeanOf mean;
            for (int64_t fi = 2 * i; fi < std::min(2 * i + 2, fine.height); ++fi)
                for (int64_t fj = 2 * j; fj < std::min(2 * j + 2, fine.width); ++fj) mean.add(fine.at(fi, fj));
            coarse.values[static_cast<size_t>(i * coarse.width + j)] = mean.value();
        }
    return coarse;
}

// A TiledRaster read through GDAL from the first band. start() comes first and must succeed; what
// it sets (layout, overview indices, missing value, madeFrom_) is not changed afterwards, so reads
// use it without a lock. Only the pool, levels_ and made_ change later.
class GdalTiledRaster : public TiledRaster {
public:
    bool start(const std::string& path, const std::string& name, std::string& reason) {
        name_ = name;
        if (isRasterUrl(path)) {
            gdalPath_ = gdalPathOfUrl(path);
        } else {
            if (!file_.open(path, AcceptedFiles::RegularOnly, reason)) return false;
            gdalFile_ = std::make_unique<GdalDescriptorFile>(file_.descriptor(), file_.statedLength(), name);
            // When the descriptor could not be registered, gdalPath_ stays empty and the opening
            // below is skipped, which ends in the same failure as a file GDAL refuses.
            if (gdalFile_->made()) gdalPath_ = gdalFile_->path();
        }
        GdalErrorCatcher errors(gdalPath_, name);
        prepareGdal();
        GDALDatasetH dataset = gdalPath_.empty() ? nullptr : openDataset();
        if (!dataset) {
            reason = errors.firstFailure("not a raster file");
            return false;
        }
        GDALRasterBandH band = GDALGetRasterBand(dataset, 1);
        int blockWidth = 0, blockHeight = 0;
        GDALGetBlockSize(band, &blockWidth, &blockHeight);
        blockWidth_ = std::max(blockWidth, 1);
        blockHeight_ = std::max(blockHeight, 1);
        // The tile size follows the file's block size, and the layout's levels are what
        // findLevels() matches overviews to, so the layout has to be set before it.
        layout_ = TileLayout(GDALGetRasterXSize(dataset), GDALGetRasterYSize(dataset),
                             tileSizeFor(blockWidth, blockHeight));
        int present = 0;
        const double noData = GDALGetRasterNoDataValue(band, &present);
        // Held as a float because the samples are read as GDT_Float32; empty when the band states
        // no such value.
        missing_ = noDataAsRead(present ? std::optional<double>(noData) : std::nullopt,
                                elevationTypeOf(GDALGetRasterDataType(band)));
        findLevels(band);
        // Kept for the first reader rather than closed, which saves opening the raster again.
        release(dataset);
        return true;
    }

    ~GdalTiledRaster() override {
        // Runs before the members are destroyed, so the datasets are closed while the registered
        // file and its descriptor still exist.
        for (GDALDatasetH dataset : pool_) GDALClose(dataset);
    }

    const TileLayout& layout() const override { return layout_; }

    // Tells of the raster, not of progress: it stays true once the levels are made.
    bool hasLevelsToMake() const override { return madeFrom_ < layout_.levels(); }

    bool makeLevels(unsigned threads, LoadProgress* progress, std::string& reason) override {
        // A second call after success returns at once. A failed call leaves levels_ empty, since
        // the first level is built in a local, so the call can be repeated.
        if (!hasLevelsToMake() || made_.load()) return true;
        MadeLevel first;
        if (!makeFirstLevel(threads, progress, first, reason)) return false;
        levels_.push_back(std::move(first));
        // Each level is halved from the one just added, so levels_[n] is level madeFrom_ + n,
        // which readTile() counts on.
        for (int32_t k = madeFrom_ + 1; k < layout_.levels(); ++k) levels_.push_back(halvedLevel(levels_.back()));
        // Set last: readTile() looks into levels_ only after seeing this true, and from then on
        // levels_ no longer changes.
        made_.store(true);
        return true;
    }

    size_t madeBytes() const override {
        size_t bytes = 0;
        for (const MadeLevel& level : levels_) bytes += level.values.capacity() * sizeof(float);
        return bytes;
    }

    // Fills tile with the window around key. left and top say where the tile's own samples begin
    // in it, as the window may start before them. Callable from several threads at once; false
    // with a reason when the samples cannot be had.
    bool readTile(const TileKey& key, TileHeights& tile, std::string& reason) const override {
        const TileWindow window = tileWindowOf(layout_, key);
        tile.key = key;
        tile.left = static_cast<int32_t>(layout_.columnsOf(key).first - window.columns.first);
        tile.top = static_cast<int32_t>(layout_.rowsOf(key).first - window.rows.first);
        tile.width = static_cast<int32_t>(window.columns.size());
        tile.height = static_cast<int32_t>(window.rows.size());
        // NaN first, so that samples the file's level does not reach are left as missing.
        tile.values.assign(static_cast<size_t>(tile.width) * static_cast<size_t>(tile.height), kNaN);
        if (sourceOf(key.level) == LevelSource::Made) {
            if (!made_.load()) {
                reason = "its level is not made yet";
                return false;
            }
            // levels_ begins at madeFrom_: with madeFrom_ 4, a tile of level 6 comes from
            // levels_[2].
            const MadeLevel& level = levels_[static_cast<size_t>(key.level - madeFrom_)];
            for (int32_t r = 0; r < tile.height; ++r)
                std::copy_n(&level.values[static_cast<size_t>((window.rows.first + r) * level.width +
                                                               window.columns.first)],
                            tile.width, &tile.values[static_cast<size_t>(r) * static_cast<size_t>(tile.width)]);
            return true;
        }
        return readWindow(key.level, window, tile.values.data(), reason);
    }

private:
    // A server's raster may only be a GeoTIFF.
    GDALDatasetH openDataset() const {
        static const char* const tiffOnly[] = {"GTiff", nullptr};
        return GDALOpenEx(gdalPath_.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR,
                          gdalFile_ ? allowedRasterDrivers() : tiffOnly, nullptr, nullptr);
    }

    // A dataset for this thread's reads, from the pool or opened afresh.
    GDALDatasetH acquire() const {
        {
            const std::lock_guard<std::mutex> lock(poolMutex_);
            if (!pool_.empty()) {
                GDALDatasetH dataset = pool_.back();
                pool_.pop_back();
                return dataset;
            }
        }
        return openDataset();
    }
    // The dataset must not be null and must not be used afterwards. The pool grows to the largest
    // number of datasets in use at once.
    void release(GDALDatasetH dataset) const {
        const std::lock_guard<std::mutex> lock(poolMutex_);
        pool_.push_back(dataset);
    }

    // Which levels the file has: level k from the overview of its size.
    void findLevels(GDALRasterBandH band) {
        overview_.assign(static_cast<size_t>(layout_.levels()), -1);
        for (int k = 0; k < GDALGetOverviewCount(band); ++k) {
            GDALRasterBandH overview = GDALGetOverview(band, k);
            if (!overview) continue;
            // A difference of one sample a side is accepted, so an overview 500 wide serves a
            // level 501 wide. Of several overviews that fit a level, the last one counts.
            for (int32_t level = 1; level < layout_.levels(); ++level)
                if (std::abs(GDALGetRasterBandXSize(overview) - layout_.levelWidth(level)) <= 1 &&
                    std::abs(GDALGetRasterBandYSize(overview) - layout_.levelHeight(level)) <= 1)
                    overview_[static_cast<size_t>(level)] = k;
        }
        // Starts at 1, as level 0 is always the file's own. For 65536 x 65536 samples level 3
        // takes 256 MiB and level 4 exactly 64 MiB, so first ends at 4.
        int32_t first = 1;
        while (first < layout_.levels() &&
               size_t(layout_.levelWidth(first) * layout_.levelHeight(first)) * sizeof(float) > kLargestMadeLevelBytes)
            ++first;
        // Memory is used only if the file lacks at least one of the levels from first on; then all
        // of them are made, even those it has. Finer levels are never made: one without an
        // overview is averaged at each read.
        bool allInFile = true;
        for (int32_t level = first; level < layout_.levels(); ++level) allInFile &= overview_[size_t(level)] >= 0;
        madeFrom_ = allInFile ? layout_.levels() : first;
    }

    bool inFile(int32_t level) const { return level == 0 || overview_[static_cast<size_t>(level)] >= 0; }

    LevelSource sourceOf(int32_t level) const {
        // Asked before inFile(), because a level that is made may have an overview in the file
        // too.
        if (level >= madeFrom_) return LevelSource::Made;
        return inFile(level) ? LevelSource::File : LevelSource::Averaged;
    }

    // The finest level the file has at or below level.
    int32_t fileLevelBelow(int32_t level) const {
        while (!inFile(level)) --level;
        return level;
    }

    GDALRasterBandH bandOf(GDALDatasetH dataset, int32_t level) const {
        GDALRasterBandH band = GDALGetRasterBand(dataset, 1);
        return level == 0 ? band : GDALGetOverview(band, overview_[static_cast<size_t>(level)]);
    }

    // Reads the samples of level `level` in window into values, from the
    // file's own level or averaged from the finest below it the file has.
    // An overview a sample shorter than its level (some writers round the
    // sides down) leaves its last samples without data.
    bool readWindow(int32_t level, const TileWindow& window, float* values, std::string& reason) const {
        const int32_t from = fileLevelBelow(level);
        // Samples of the file's level along one side of a sample wanted: level 3 read from level 1
        // gives 4.
        const int64_t scale = int64_t{1} << (level - from);
        GDALDatasetH dataset = acquire();
        GdalErrorCatcher errors(gdalPath_, name_);
        bool read = false;
        if (dataset) {
            GDALRasterBandH band = bandOf(dataset, from);
            const int64_t x = window.columns.first * scale, y = window.rows.first * scale;
            // Clipped to what the band really has. With scale 4, window columns 100 to 356 ask for
            // x 400 and width 1024; if the band ends at 1422, width is 1022 and columns, rounded
            // up, is still 256.
            const int64_t width = std::min<int64_t>(window.columns.end * scale, GDALGetRasterBandXSize(band)) - x;
            const int64_t height = std::min<int64_t>(window.rows.end * scale, GDALGetRasterBandYSize(band)) - y;
            const int64_t columns = (width + scale - 1) / scale, rows = (height + scale - 1) / scale;
            // A window wholly past the band's edge counts as read, and its values keep the NaN
            // they were filled with.
            read = width <= 0 || height <= 0;
            if (!read) {
                GDALRasterIOExtraArg arguments;
                INIT_RASTERIO_EXTRA_ARG(arguments);
                arguments.eResampleAlg = GRIORA_Average;
                // Rows are spaced by the window's full width, not by columns, so that when the
                // band is cut short each row still starts in its place and its tail stays NaN.
                const auto stride = static_cast<GSpacing>(window.columns.size() * sizeof(float));
                read = GDALRasterIOEx(band, GF_Read, static_cast<int>(x), static_cast<int>(y), static_cast<int>(width),
                                      static_cast<int>(height), values, static_cast<int>(columns),
                                      static_cast<int>(rows), GDT_Float32, sizeof(float), stride,
                                      &arguments) == CE_None;
            }
            release(dataset);
        }
        if (!read) {
            reason = errors.firstFailure("cannot read the raster's values");
            return false;
        }
        markMissingValues(values, static_cast<size_t>(window.columns.size() * window.rows.size()), missing_);
        return true;
    }

    // Level madeFrom_ from the coarsest level below it that the file has,
    // in one pass over it: bands of rows shared out between threads, each
    // reading windows of whole blocks through a dataset of its own.
    bool makeFirstLevel(unsigned threads, LoadProgress* progress, MadeLevel& level, std::string& reason) {
        const int32_t from = fileLevelBelow(madeFrom_ - 1);
        const int64_t scale = int64_t{1} << (madeFrom_ - from);
        level = MadeLevel{layout_.levelWidth(madeFrom_), layout_.levelHeight(madeFrom_), {}};
        level.values.assign(static_cast<size_t>(level.width * level.height), kNaN);
        const int64_t fromWidth = layout_.levelWidth(from), fromHeight = layout_.levelHeight(from);
        // Rows of the made level a part takes: whole blocks of the source.
        const int64_t partRows = std::max<int64_t>(1, (blockHeight_ + scale - 1) / scale);
        const int64_t windowColumns =
            std::max<int64_t>(1, kPassWindowSamples / (partRows * scale * scale)) * std::max<int64_t>(blockWidth_, 1);
        const int64_t windowLevelColumns = std::max<int64_t>(1, windowColumns / scale);
        const int64_t parts = (level.height + partRows - 1) / partRows;
        std::atomic<int64_t> nextPart{0}, partsDone{0};
        std::atomic<bool> failed{false}, stopped{false};
        std::mutex reasonMutex;
        // No more threads than parts: a made level 4096 rows high in parts of 32 rows has 128.
        const unsigned bands = static_cast<unsigned>(std::clamp<int64_t>(threads, 1, parts));
        const bool ran = runSlices(static_cast<int32_t>(bands), bands, [&](int32_t) {
            GDALDatasetH dataset = acquire();
            if (!dataset) return;
            GdalErrorCatcher errors(gdalPath_, name_);
            std::vector<float> window;
            // The shared counter gives each part to one thread, and a part writes only its own
            // rows, so level.values needs no lock. A failure or a stop is noticed before the next
            // part is begun.
            for (int64_t part = nextPart++; part < parts && !failed && !stopped; part = nextPart++) {
                const int64_t firstRow = part * partRows, endRow = std::min(firstRow + partRows, level.height);
                const int64_t y = firstRow * scale, height = std::min(endRow * scale, fromHeight) - y;
                for (int64_t firstColumn = 0; firstColumn < level.width; firstColumn += windowLevelColumns) {
                    const int64_t endColumn = std::min(firstColumn + windowLevelColumns, level.width);
                    const int64_t x = firstColumn * scale, width = std::min(endColumn * scale, fromWidth) - x;
                    window.resize(static_cast<size_t>(width * height));
                    if (GDALRasterIO(bandOf(dataset, from), GF_Read, static_cast<int>(x), static_cast<int>(y),
                                     static_cast<int>(width), static_cast<int>(height), window.data(),
                                     static_cast<int>(width), static_cast<int>(height), GDT_Float32, 0,
                                     0) != CE_None) {
                        const std::lock_guard<std::mutex> lock(reasonMutex);
                        // Only the first thread to fail writes the reason; the lock keeps two from
                        // writing the string together.
                        if (!failed.exchange(true)) reason = errors.firstFailure("cannot read the raster's values");
                        break;
                    }
                    // Has to come before the averaging, as MeanOf leaves out only NaN and would
                    // count a no-data number as a height.
                    markMissingValues(window.data(), window.size(), missing_);
                    for (int64_t i = firstRow; i < endRow; ++i)
                        for (int64_t j = firstColumn; j < endColumn; ++j) {
                            MeanOf mean;
                            // Positions are relative to the window's corner. With scale 16 and
                            // parts of 32 rows, row 33 is in part 1, where y is 512, so wi runs
                            // from 16 to 31. The bound by height shortens the block at the
                            // raster's lower edge.
                            for (int64_t wi = i * scale - y; wi < std::min((i + 1) * scale - y, height); ++wi)
                                for (int64_t wj = j * scale - x; wj < std::min((j + 1) * scale - x, width); ++wj)
                                    mean.add(window[static_cast<size_t>(wi * width + wj)]);
                            level.values[static_cast<size_t>(i * level.width + j)] = mean.value();
                        }
                }
                const int64_t done = ++partsDone;
                // Called from whichever thread finished the part, so advance() has to bear calls
                // from several threads.
                if (progress && !progress->advance(double(done) / double(parts))) stopped = true;
            }
            release(dataset);
        });
        if (!ran) {
            reason = "cannot start the threads the levels are made on";
            return false;
        }
        // A stop takes precedence over a read failure, so a caller can tell it by this reason.
        if (stopped) reason = LoadProgress::kStoppedReason;
        return !failed && !stopped;
    }

    std::string name_;
    InputFile file_;
    // Declared after file_, so destroyed before it, while the descriptor it was made from is still
    // open.
    std::unique_ptr<GdalDescriptorFile> gdalFile_;
    // The name GDAL opens the raster by: the file registered, or the URL.
    std::string gdalPath_;
    TileLayout layout_;
    int32_t blockWidth_ = 1;
    int32_t blockHeight_ = 1;
    std::optional<float> missing_;
    // Per level, the index of the file's overview of its size, or -1.
    std::vector<int> overview_;
    // The first of the levels made in memory, levels() when none is.
    int32_t madeFrom_ = 0;
    std::vector<MadeLevel> levels_;
    std::atomic<bool> made_{false};
    // Mutable, like the pool, because readTile() is const yet borrows and returns datasets.
    mutable std::mutex poolMutex_;
    mutable std::vector<GDALDatasetH> pool_;
};

}  // namespace

// Null with a reason when the raster cannot be opened. A raster returned may still need
// makeLevels() before its coarser tiles can be read.
std::unique_ptr<TiledRaster> TiledRaster::open(const std::string& path, const std::string& name,
                                               std::string& reason) {
    auto raster = std::make_unique<GdalTiledRaster>();
    if (!raster->start(path, name, reason)) return nullptr;
    return raster;
}
