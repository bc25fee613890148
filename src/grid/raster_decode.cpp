#include "grid/raster_decode.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <new>

#include <gdal.h>

#include "grid/gdal_session.h"
#include "grid/load_progress.h"

namespace {

// Never drawn: a cell touching a point without data is left out. Black, so
// that where such a grid gives another grid's colours it shows as the
// background does.
constexpr Sample kNoDataSample{0, 0, 0, 0};

// GDAL allocates a whole block of the file at once, at whatever size the
// file claims: a few hundred bytes of TIFF can ask for gigabytes. Real
// files keep blocks far smaller (a strip or a tile, a row of a PNG).
constexpr int64_t kMaxBlockBytes = int64_t{256} << 20;

// The level of every point of a raster whose values are all one: the
// picture plane, where white stands.
constexpr float kFlatLevel = 255;

static_assert(sizeof(Sample) == 4 && offsetof(Sample, r) == 0 && offsetof(Sample, g) == 1 &&
                  offsetof(Sample, b) == 2,
              "GDAL writes red, green and blue straight into the samples");

enum class RasterKind { Grey, Palette, Colour, Elevation };

RasterKind kindOf(GDALRasterBandH first, int bands) {
    if (GDALGetRasterDataType(first) != GDT_Byte) return RasterKind::Elevation;
    if (GDALGetRasterColorInterpretation(first) == GCI_PaletteIndex && GDALGetRasterColorTable(first))
        return RasterKind::Palette;
    return bands >= 3 ? RasterKind::Colour : RasterKind::Grey;
}

// The smallest whole N for which every N-th sample of every N-th row is
// within the grid limits.
int32_t smallestReduction(int64_t width, int64_t height) {
    const auto fits = [&](int64_t n) {
        const int64_t w = (width + n - 1) / n, h = (height + n - 1) / n;
        return w <= kMaxGridSide && h <= kMaxGridSide && w * h <= kMaxGridSamples;
    };
    // Start near the answer, so huge claims take few steps.
    int64_t n = std::max<int64_t>(1, static_cast<int64_t>(std::sqrt(double(width) * double(height) /
                                                                      double(kMaxGridSamples))));
    while (n > 1 && fits(n - 1)) --n;
    while (!fits(n)) ++n;
    return static_cast<int32_t>(n);
}

template <typename T>
void flipRows(std::vector<T>& values, int32_t width, int32_t height) {
    if (values.empty()) return;
    const size_t w = static_cast<size_t>(width);
    for (int32_t i = 0, k = height - 1; i < k; ++i, --k)
        std::swap_ranges(values.begin() + i * w, values.begin() + (i + 1) * w, values.begin() + k * w);
}

std::array<Sample, 256> paletteOf(GDALColorTableH table) {
    std::array<Sample, 256> palette;
    // As in a bitmap, values past the palette are white.
    palette.fill(kWhiteSample);
    const int entries = std::min<int>(GDALGetColorEntryCount(table), 256);
    for (int k = 0; k < entries; ++k) {
        GDALColorEntry entry{};
        if (GDALGetColorEntryAsRGB(table, k, &entry))
            palette[k] = makeSample(static_cast<uint8_t>(entry.c1), static_cast<uint8_t>(entry.c2),
                                    static_cast<uint8_t>(entry.c3));
    }
    return palette;
}

int CPL_STDCALL advanceProgress(double fraction, const char*, void* progress) {
    return static_cast<LoadProgress*>(progress)->advance(fraction);
}

// Full-size reads go in strips of about this many samples, whole rows of
// blocks each, so that no block is read twice.
constexpr int64_t kStripSamples = int64_t{1} << 22;

// One read of the source rows from sourceRow on into the grid rows (counted
// from the top) from row on, handing arguments to GDAL.
using RowRead = std::function<CPLErr(int sourceRow, int sourceRows, int row, int rows, GDALRasterIOExtraArg*)>;

// Reads every row of a raster of sourceHeight rows into height grid rows,
// telling progress, when there is one, how far the read has got, and
// stopping when it asks. A reduced read is one call, in which GDAL picks the
// file's overviews, subsamples and reports itself; at full size some drivers
// read the whole picture without a word, so the rows go in strips, with a
// word between any two.
bool readRows(GDALRasterBandH band, int64_t sourceHeight, int32_t width, int32_t height, LoadProgress* progress,
              const RowRead& read) {
    if (sourceHeight != height) {
        GDALRasterIOExtraArg arguments;
        INIT_RASTERIO_EXTRA_ARG(arguments);
        if (progress) {
            arguments.pfnProgress = advanceProgress;
            arguments.pProgressData = progress;
        }
        return read(0, static_cast<int>(sourceHeight), 0, height, &arguments) == CE_None;
    }
    int blockWidth = 0, blockHeight = 0;
    GDALGetBlockSize(band, &blockWidth, &blockHeight);
    const int64_t blockRows = std::max(1, blockHeight);
    const int64_t strip = std::max<int64_t>(1, kStripSamples / std::max(1, width) / blockRows) * blockRows;
    for (int64_t row = 0; row < height; row += strip) {
        const int rows = static_cast<int>(std::min<int64_t>(strip, height - row));
        if (read(static_cast<int>(row), rows, static_cast<int>(row), rows, nullptr) != CE_None) return false;
        if (progress && !progress->advance(double(row + rows) / height)) return false;
    }
    return true;
}

// Reads 8-bit bands straight into the samples' red, green and blue bytes
// and works out each sample from them in place.
bool readPicture(GDALDatasetH dataset, RasterKind kind, PixelGrid& grid, LoadProgress* progress) {
    const int32_t w = grid.width, h = grid.height;
    const GSpacing line = GSpacing{w} * GSpacing{sizeof(Sample)};
    int colourBands[] = {1, 2, 3};
    const int bandCount = kind == RasterKind::Colour ? 3 : 1;
    const int sourceWidth = GDALGetRasterXSize(dataset);
    const auto read = [&](int sourceRow, int sourceRows, int row, int rows, GDALRasterIOExtraArg* arguments) {
        return GDALDatasetRasterIOEx(dataset, GF_Read, 0, sourceRow, sourceWidth, sourceRows, &grid.row(row)[0].r, w,
                                     rows, GDT_Byte, bandCount, colourBands, sizeof(Sample), line, 1, arguments);
    };
    if (!readRows(GDALGetRasterBand(dataset, 1), GDALGetRasterYSize(dataset), w, h, progress, read)) return false;
    if (kind == RasterKind::Palette) {
        const std::array<Sample, 256> palette = paletteOf(GDALGetRasterColorTable(GDALGetRasterBand(dataset, 1)));
        for (Sample& s : grid.samples) s = palette[s.r];
    } else if (kind == RasterKind::Grey) {
        for (Sample& s : grid.samples) s = makeSample(s.r, s.r, s.r);
    } else {
        for (Sample& s : grid.samples) s = makeSample(s.r, s.g, s.b);
    }
    return true;
}

// The band's no-data value as GDAL turns it into a float, the way it turns
// the values it reads.
bool noDataOf(GDALRasterBandH band, float& noData) {
    int present = 0;
    const double value = GDALGetRasterNoDataValue(band, &present);
    if (!present) return false;
    GDALCopyWords(&value, GDT_Float64, 0, &noData, GDT_Float32, 0, 1);
    return true;
}

// Reads the first band straight into the fine heights as floats, then maps
// them in place onto 0..255 and greys the samples by them.
bool readElevation(GDALDatasetH dataset, PixelGrid& grid, LoadProgress* progress) {
    GDALRasterBandH band = GDALGetRasterBand(dataset, 1);
    const int32_t w = grid.width, h = grid.height;
    grid.fineHeights.resize(grid.samples.size());
    const int sourceWidth = GDALGetRasterXSize(dataset);
    const auto read = [&](int sourceRow, int sourceRows, int row, int rows, GDALRasterIOExtraArg* arguments) {
        return GDALRasterIOEx(band, GF_Read, 0, sourceRow, sourceWidth, sourceRows, &grid.fineHeights[grid.indexOf(row, 0)],
                              w, rows, GDT_Float32, sizeof(float), GSpacing{w} * GSpacing{sizeof(float)}, arguments);
    };
    if (!readRows(band, GDALGetRasterYSize(dataset), w, h, progress, read)) return false;
    float noData = 0;
    const bool hasNoData = noDataOf(band, noData);
    constexpr float kNoValue = std::numeric_limits<float>::quiet_NaN();
    // Infinities have no place on a linear scale either.
    float low = std::numeric_limits<float>::infinity(), high = -low;
    for (float& v : grid.fineHeights) {
        if ((hasNoData && v == noData) || !std::isfinite(v)) {
            v = kNoValue;
            continue;
        }
        low = std::min(low, v);
        high = std::max(high, v);
    }
    const double range = double(high) - double(low);
    for (size_t k = 0; k < grid.fineHeights.size(); ++k) {
        float& v = grid.fineHeights[k];
        if (std::isnan(v)) {
            grid.samples[k] = kNoDataSample;
            continue;
        }
        v = range > 0 ? static_cast<float>(std::min(255.0, (double(v) - low) * 255 / range)) : kFlatLevel;
        const auto level = static_cast<uint8_t>(std::lround(v));
        grid.samples[k] = makeSample(level, level, level);
    }
    return true;
}

// What can be checked of an open raster before any pixel is read.
bool isReadable(GDALDatasetH dataset, std::string& reason) {
    const int bands = GDALGetRasterCount(dataset);
    if (bands == 0 || GDALGetRasterXSize(dataset) <= 0 || GDALGetRasterYSize(dataset) <= 0) {
        reason = "the file holds no raster";
        return false;
    }
    GDALRasterBandH first = GDALGetRasterBand(dataset, 1);
    const GDALDataType type = GDALGetRasterDataType(first);
    if (GDALDataTypeIsComplex(type)) {
        reason = "complex-valued rasters are not read";
        return false;
    }
    int blockWidth = 0, blockHeight = 0;
    GDALGetBlockSize(first, &blockWidth, &blockHeight);
    // Counted for every band, as a block may hold them all.
    const double blockBytes = double(blockWidth) * double(blockHeight) * GDALGetDataTypeSizeBytes(type) * bands;
    if (blockBytes > double(kMaxBlockBytes)) {
        reason = "blocks of " + std::to_string(blockWidth) + " x " + std::to_string(blockHeight) + " samples in " +
                 std::to_string(bands) + " bands are larger than the limit of " + std::to_string(kMaxBlockBytes) +
                 " bytes";
        return false;
    }
    return true;
}

}  // namespace

std::string reductionNote(const GridReduction& reduction, const PixelGrid& grid) {
    if (reduction.factor == 1) return "";
    return "shown at 1/" + std::to_string(reduction.factor) + ", " + std::to_string(grid.width) + " x " +
           std::to_string(grid.height) + " of " + std::to_string(reduction.sourceWidth) + " x " +
           std::to_string(reduction.sourceHeight);
}

RasterOutcome decodeRaster(const uint8_t* bytes, size_t size, const std::string& name, PixelGrid& grid,
                           GridReduction& reduction, std::string& reason, LoadProgress* progress) {
    const GdalMemoryFile file(bytes, size, name.empty() ? "input" : name);
    GdalErrorCatcher errors(file.path(), name);
    // Inside the catcher, so that what GDAL says while it sets up prints
    // nothing either.
    prepareGdal();
    if (!file.made()) {
        reason = errors.firstFailure("cannot hand the file to GDAL");
        return RasterOutcome::Refused;
    }
    const GdalDataset dataset(GDALOpenEx(file.path().c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR,
                                     allowedRasterDrivers(), nullptr, nullptr));
    if (!dataset) {
        const bool known = GDALIdentifyDriverEx(file.path().c_str(), GDAL_OF_RASTER, allowedRasterDrivers(), nullptr);
        reason = errors.firstFailure("not a raster file");
        return known ? RasterOutcome::Refused : RasterOutcome::NotRecognised;
    }
    if (!isReadable(dataset.get(), reason)) return RasterOutcome::Refused;
    const int bands = GDALGetRasterCount(dataset.get());
    const int64_t width = GDALGetRasterXSize(dataset.get()), height = GDALGetRasterYSize(dataset.get());
    GDALRasterBandH first = GDALGetRasterBand(dataset.get(), 1);
    const int32_t factor = smallestReduction(width, height);
    const auto shrunk = [&](int64_t side) { return static_cast<int32_t>((side + factor - 1) / factor); };
    PixelGrid decoded;
    const RasterKind kind = kindOf(first, bands);
    try {
        decoded = makePixelGrid(shrunk(width), shrunk(height));
        const bool read = kind == RasterKind::Elevation ? readElevation(dataset.get(), decoded, progress)
                                                        : readPicture(dataset.get(), kind, decoded, progress);
        if (!read) {
            reason = progress && progress->stopRequested() ? LoadProgress::kStoppedReason
                                                           : errors.firstFailure("cannot read the raster's values");
            return RasterOutcome::Refused;
        }
    } catch (const std::bad_alloc&) {
        reason = "not enough memory for a raster of " + std::to_string(shrunk(width)) + " x " +
                 std::to_string(shrunk(height)) + " samples";
        return RasterOutcome::Refused;
    }
    // Rasters are stored from the top row down; row 0 of a grid is the
    // bottom of the picture.
    flipRows(decoded.samples, decoded.width, decoded.height);
    flipRows(decoded.fineHeights, decoded.width, decoded.height);
    grid = std::move(decoded);
    reduction = GridReduction{factor, static_cast<int32_t>(width), static_cast<int32_t>(height)};
    return RasterOutcome::Read;
}
