#include "read/raster_decode.h"
#include "read/raster_dataset.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>

#include <cpl_conv.h>
#include <gdal.h>
#include <ogr_srs_api.h>

#include "read/decode_work.h"
#include "grid/elevation_heights.h"
#include "files/failure.h"
#include "read/gdal_descriptor_file.h"
#include "read/gdal_session.h"
#include "read/raster_kind.h"
#include "read/raster_slices.h"
#include "read/tile_windows.h"
#include "grid/row_slices.h"
#include "files/load_progress.h"

namespace {

// Never drawn: a cell touching a point without data is left out. Black, so
// that where such a grid gives another grid's colours it shows as the
// background does.
constexpr Sample kNoDataSample{0, 0, 0, 0};
static_assert(kNoDataSample.r == 0 && kNoDataSample.g == 0 && kNoDataSample.b == 0 && kNoDataSample.h == 0,
              "points without data are greyed as level 0");

// GDAL allocates a whole block of the file at once, at whatever size the
// file claims: a few hundred bytes of TIFF can ask for gigabytes. Real
// files keep blocks far smaller (a strip or a tile, a row of a PNG).
constexpr int64_t kMaxBlockBytes = int64_t{256} << 20;

static_assert(sizeof(Sample) == 4 && offsetof(Sample, r) == 0 && offsetof(Sample, g) == 1 &&
                  offsetof(Sample, b) == 2,
              "GDAL writes red, green and blue straight into the samples");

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

// Rasters are stored from the top row down; they are read into the grid
// from its top row, rowFromTop(grid, 0), down, a negative step a row.
GSpacing lineSpacingDown(const PixelGrid& grid, size_t valueBytes) {
    return -GSpacing{grid.width} * static_cast<GSpacing>(valueBytes);
}

// A part of the grid: the range of its samples.
struct GridPart {
    size_t begin, end;
};

// The grid rows that rows [first, end) from the top of a raster read at
// full size fill.
GridPart gridPartOf(const PixelGrid& grid, int32_t first, int32_t end) {
    return {grid.indexOf(rowFromTop(grid, end - 1), 0), grid.indexOf(rowFromTop(grid, first), 0) + grid.width};
}

// Grid rows [first, end).
GridPart gridRows(const PixelGrid& grid, int32_t first, int32_t end) {
    return {grid.indexOf(first, 0), grid.indexOf(end, 0)};
}

// Reads rows [first, end) from the top of the raster (all of them, at the
// reduction, when they are every row) into the grid's elements of
// valueBytes bytes from `elements` on, the values at the start of each.
bool readRowsDown(GDALDatasetH dataset, int32_t first, int32_t end, void* elements, const PixelGrid& grid,
                  GDALDataType type, int bandCount, int* bandList, size_t valueBytes,
                  GDALRasterIOExtraArg* arguments) {
    const bool whole = first == 0 && end == GDALGetRasterYSize(dataset);
    uint8_t* top = static_cast<uint8_t*>(elements) + grid.indexOf(rowFromTop(grid, first), 0) * valueBytes;
    if (whole && readsInTileWindows(dataset, grid.width, grid.height))
        return readInTileWindows(dataset, top, grid.width, grid.height, type, bandCount, bandList,
                                 static_cast<GSpacing>(valueBytes), lineSpacingDown(grid, valueBytes), arguments);
    return GDALDatasetRasterIOEx(dataset, GF_Read, 0, first, GDALGetRasterXSize(dataset), end - first, top,
                                 grid.width, whole ? grid.height : end - first, type, bandCount, bandList,
                                 static_cast<GSpacing>(valueBytes), lineSpacingDown(grid, valueBytes), 1,
                                 arguments) == CE_None;
}

// Runs work on the whole grid in parts, on up to `threads` threads.
template <typename Work>
void inGridParts(const PixelGrid& grid, unsigned threads, const Work& work) {
    inSlices(grid.height, threadsFor(grid.samples.size(), threads),
            [&](int32_t first, int32_t end) { work(gridRows(grid, first, end)); });
}

// Reads bandCount bands of the raster (from bandList) as type into the
// grid's elements, as readRowsDown does, and hands every part of the grid
// they fill to work: each band of rows' part on the thread that read it,
// or, for a raster read in one band, the whole grid in parts on up to
// `threads` threads.
template <typename Work>
bool readAndWork(const RasterSlices& bands, unsigned threads, const PixelGrid& grid, void* elements,
                 GDALDataType type, const std::array<int, 3>& bandList, int bandCount, size_t valueBytes,
                 const Work& work, std::string& warning, std::string& reason) {
    const bool sliced = bands.sliced();
    const auto readPart = [&](GDALDatasetH from, int32_t first, int32_t end, GDALRasterIOExtraArg* arguments) {
        std::array<int, 3> wanted = bandList;
        if (!readRowsDown(from, first, end, elements, grid, type, bandCount, wanted.data(), valueBytes, arguments))
            return false;
        if (sliced) work(gridPartOf(grid, first, end));
        return true;
    };
    if (!bands.read(readPart, "cannot read the raster's values", warning, reason)) return false;
    if (!sliced) inGridParts(grid, threads, work);
    return true;
}

// Reads 8-bit bands straight into the samples' red, green and blue bytes
// and works out each sample from them in place, band by band.
bool readPicture(GDALDatasetH dataset, RasterKind kind, const RasterSlices& bands, unsigned threads,
                 PixelGrid& grid, std::string& reason) {
    const std::array<int, 3> colourBands = colourBandsOf(dataset);
    const int bandCount = kind == RasterKind::Colour ? 3 : 1;
    std::array<Sample, 256> palette{};
    if (kind == RasterKind::Palette) palette = paletteOf(GDALGetRasterColorTable(GDALGetRasterBand(dataset, 1)));
    const auto convert = [&](GridPart part) {
        Sample* const begin = grid.samples.data() + part.begin;
        Sample* const end = grid.samples.data() + part.end;
        if (kind == RasterKind::Palette) {
            for (Sample* s = begin; s != end; ++s) *s = palette[s->r];
        } else if (kind == RasterKind::Grey) {
            for (Sample* s = begin; s != end; ++s) *s = makeSample(s->r, s->r, s->r);
        } else {
            for (Sample* s = begin; s != end; ++s) *s = makeSample(s->r, s->g, s->b);
        }
    };
    return readAndWork(bands, threads, grid, &grid.samples[0].r, GDT_Byte, colourBands, bandCount, sizeof(Sample),
                       convert, grid.decodeWarning, reason);
}

// The band's no-data value, if it has one.
std::optional<double> noDataOf(GDALRasterBandH band) {
    int present = 0;
    const double value = GDALGetRasterNoDataValue(band, &present);
    if (!present) return std::nullopt;
    return value;
}

ElevationType elevationTypeOf(GDALDataType type) {
    switch (type) {
        case GDT_UInt16: return ElevationType::UInt16;
        case GDT_Int16: return ElevationType::Int16;
        case GDT_UInt32: return ElevationType::UInt32;
        case GDT_Int32: return ElevationType::Int32;
        case GDT_UInt64: return ElevationType::UInt64;
        case GDT_Int64: return ElevationType::Int64;
        case GDT_Float32: return ElevationType::Float32;
        default: return ElevationType::Float64;
    }
}

// Greys count samples by their heights: the nearest level, halves up, as
// std::lround gives it for the heights 0..255, makeSample(level, level,
// level); the no-data sample is the grey of level 0. Plain pointers: stores
// through the samples' bytes could otherwise change the vectors' own
// pointers for all the compiler knows.
void greyRange(const float* heights, Sample* samples, size_t count) {
    for (size_t k = 0; k < count; ++k) {
        const float v = std::isnan(heights[k]) ? 0.0f : heights[k];
        const auto whole = static_cast<int32_t>(v);
        const auto level = static_cast<uint8_t>(whole + (v - static_cast<float>(whole) >= 0.5f));
        samples[k] = Sample{level, level, level, level};
    }
}

// For bands of 16-bit integers, whose values are whole and at most 65,536
// apart: maps every whole value of the span once, through mapOntoHeights
// and greyRange, and each point by looking its value up, which gives it
// the same height and sample for a fraction of the work.
void greyByTable(PixelGrid& grid, const ValueSpan& span, unsigned threads) {
    const auto low = static_cast<int32_t>(span.low);
    const size_t values = static_cast<size_t>(static_cast<int32_t>(span.high) - low) + 1;
    std::vector<float> heights(values);
    for (size_t k = 0; k < values; ++k) heights[k] = static_cast<float>(low + static_cast<int32_t>(k));
    mapOntoHeights(heights.data(), values, span);
    std::vector<Sample> greys(values);
    greyRange(heights.data(), greys.data(), values);
    inGridParts(grid, threads, [&](GridPart part) {
        float* const fine = grid.fineHeights.data();
        Sample* const samples = grid.samples.data();
        for (size_t k = part.begin; k < part.end; ++k) {
            if (std::isnan(fine[k])) {
                samples[k] = kNoDataSample;
                continue;
            }
            const auto at = static_cast<size_t>(static_cast<int32_t>(fine[k]) - low);
            fine[k] = heights[at];
            samples[k] = greys[at];
        }
    });
}

// Reads the first band straight into the fine heights as floats, marking
// the points without data slice by slice, then maps them onto 0..255 and
// greys the samples by them.
// Colour bands wider than 8 bits, stretched together from their lowest
// value to their highest onto 0..255, each band read twice: once for the
// stretch, once for the colours, so that no more than one band's values are
// held beside the grid.
bool readWideColour(GDALDatasetH dataset, const RasterSlices& bands, unsigned threads, PixelGrid& grid,
                    std::string& reason) {
    const std::array<int, 3> colourBands = colourBandsOf(dataset);
    std::vector<float> values(grid.samples.size());
    const auto readBand = [&](int band) {
        return readAndWork(bands, threads, grid, values.data(), GDT_Float32, {band, 0, 0}, 1, sizeof(float),
                           [](GridPart) {}, grid.decodeWarning, reason);
    };
    float low = std::numeric_limits<float>::infinity(), high = -low;
    for (int band : colourBands) {
        if (!readBand(band)) return false;
        for (float v : values)
            if (std::isfinite(v)) low = std::min(low, v), high = std::max(high, v);
    }
    const double span = high > low ? double(high) - low : 1;
    for (size_t k = 0; k < 3; ++k) {
        if (!readBand(colourBands[k])) return false;
        for (size_t p = 0; p < values.size(); ++p) {
            const float v = values[p];
            const double level = std::isfinite(v) ? std::clamp((double(v) - low) * 255 / span, 0.0, 255.0) : 0;
            (&grid.samples[p].r)[k] = static_cast<uint8_t>(std::lround(level));
        }
    }
    for (Sample& s : grid.samples) s = makeSample(s.r, s.g, s.b);
    return true;
}

bool readElevation(GDALDatasetH dataset, const RasterSlices& bands, unsigned threads, PixelGrid& grid,
                   std::string& reason) {
    GDALRasterBandH band = GDALGetRasterBand(dataset, 1);
    grid.fineHeights.resize(grid.samples.size());
    const std::optional<float> missing = noDataAsRead(noDataOf(band), elevationTypeOf(GDALGetRasterDataType(band)));
    // The spans of the parts, by their first sample, widened into one in
    // the order of the samples, as one pass over them all would.
    std::vector<std::pair<size_t, ValueSpan>> spans;
    // No part is less than a row, and the parts' threads must not allocate.
    spans.reserve(static_cast<size_t>(grid.height));
    std::mutex spansMutex;
    const auto mark = [&](GridPart part) {
        const ValueSpan span = markMissingValues(grid.fineHeights.data() + part.begin, part.end - part.begin, missing);
        const std::lock_guard<std::mutex> lock(spansMutex);
        spans.emplace_back(part.begin, span);
    };
    if (!readAndWork(bands, threads, grid, grid.fineHeights.data(), GDT_Float32, {1, 0, 0}, 1, sizeof(float), mark,
                     grid.decodeWarning, reason))
        return false;
    std::sort(spans.begin(), spans.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    ValueSpan span = kEmptySpan;
    for (const auto& part : spans) span.widen(part.second);
    grid.elevation = rangeOf(span);
    const char* unit = GDALGetRasterUnitType(band);
    grid.elevation.unit = unit ? unit : "";
    const GDALDataType type = GDALGetRasterDataType(band);
    const bool fewWholeValues = type == GDT_Int16 || type == GDT_UInt16;
    if (fewWholeValues && span.low <= span.high) {
        greyByTable(grid, span, threads);
    } else {
        inGridParts(grid, threads, [&](GridPart part) {
            mapOntoHeights(grid.fineHeights.data() + part.begin, part.end - part.begin, span);
            greyRange(grid.fineHeights.data() + part.begin, grid.samples.data() + part.begin, part.end - part.begin);
        });
    }
    return true;
}

Georeferencing georeferencingOf(GDALDatasetH dataset) {
    Georeferencing georeferencing;
    georeferencing.hasTransform = GDALGetGeoTransform(dataset, georeferencing.transform.data()) == CE_None;
    OGRSpatialReferenceH crs = GDALGetSpatialRef(dataset);
    if (!crs) return georeferencing;
    if (OSRIsProjected(crs)) {
        georeferencing.crs = Georeferencing::Crs::Projected;
        georeferencing.unitToMetres = OSRGetLinearUnits(crs, nullptr);
    } else if (OSRIsGeographic(crs)) {
        georeferencing.crs = Georeferencing::Crs::Geographic;
        georeferencing.unitToDegrees = OSRGetAngularUnits(crs, nullptr) * 180 / 3.14159265358979323846;
    }
    char* wkt = nullptr;
    if (OSRExportToWkt(crs, &wkt) == OGRERR_NONE && wkt) georeferencing.wkt = wkt;
    CPLFree(wkt);
    return georeferencing;
}

// What can be checked of an open raster before any pixel is read.
bool isReadable(GDALDatasetH dataset, std::string& reason) {
    const int bands = GDALGetRasterCount(dataset);
    if (bands == 0 || GDALGetRasterXSize(dataset) <= 0 || GDALGetRasterYSize(dataset) <= 0) {
        return fail(reason, "the file holds no raster");
    }
    GDALRasterBandH first = GDALGetRasterBand(dataset, 1);
    const GDALDataType type = GDALGetRasterDataType(first);
    if (GDALDataTypeIsComplex(type)) {
        return fail(reason, "complex-valued rasters are not read");
    }
    int blockWidth = 0, blockHeight = 0;
    GDALGetBlockSize(first, &blockWidth, &blockHeight);
    // Counted for every band, as a block may hold them all.
    const double blockBytes = double(blockWidth) * double(blockHeight) * GDALGetDataTypeSizeBytes(type) * bands;
    if (blockBytes > double(kMaxBlockBytes))
        return fail(reason, "blocks of " + std::to_string(blockWidth) + " x " + std::to_string(blockHeight) +
                                " samples in " + std::to_string(bands) + " bands are larger than the limit of " +
                                std::to_string(kMaxBlockBytes) + " bytes");
    return true;
}

// GDAL takes an overview for a reduced read when one is at most this much
// coarser than the reduction asks.
constexpr double kOverviewLeeway = 1.2;

// GDAL's PNG driver decodes an interlaced picture whole for every run of
// rows of this many bytes that is read.
constexpr int64_t kInterlacedPngBytesAtOnce = 100000000;

// Whether the file is a PNG whose header says it is interlaced, which
// GDAL does not tell.
bool isInterlacedPng(const uint8_t* bytes, size_t size) {
    static const uint8_t kStart[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    constexpr size_t kInterlaceAt = 28;
    return size > kInterlaceAt && std::equal(kStart, kStart + 16, bytes) && bytes[kInterlaceAt] != 0;
}

// The layout of the level of the raster in bytes that a read reduced by
// factor decodes.
RasterLayout layoutOf(GDALDatasetH dataset, const uint8_t* bytes, size_t size, int32_t factor) {
    GDALRasterBandH first = GDALGetRasterBand(dataset, 1);
    GDALRasterBandH level = first;
    const double width = GDALGetRasterBandXSize(first);
    for (int k = 0; factor > 1 && k < GDALGetOverviewCount(first); ++k) {
        GDALRasterBandH overview = GDALGetOverview(first, k);
        const int overviewWidth = overview ? GDALGetRasterBandXSize(overview) : 0;
        if (overviewWidth > 0 && width / overviewWidth <= factor * kOverviewLeeway &&
            overviewWidth < GDALGetRasterBandXSize(level))
            level = overview;
    }
    RasterLayout layout;
    layout.width = GDALGetRasterBandXSize(level);
    layout.height = GDALGetRasterBandYSize(level);
    layout.bands = GDALGetRasterCount(dataset);
    layout.sampleBytes = GDALGetDataTypeSizeBytes(GDALGetRasterDataType(level));
    int blockWidth = 0, blockHeight = 0;
    GDALGetBlockSize(level, &blockWidth, &blockHeight);
    layout.blockWidth = blockWidth;
    layout.blockHeight = blockHeight;
    const std::string driver = GDALGetDriverShortName(GDALGetDatasetDriver(dataset));
    layout.blocksApart = driver == "GTiff";
    if (driver == "PNG" && isInterlacedPng(bytes, size))
        layout.interlacedRowsAtOnce =
            std::max<int64_t>(1, kInterlacedPngBytesAtOnce / (layout.width * layout.bands * layout.sampleBytes));
    return layout;
}


// A raster file as GDAL sees it: the path it opens, its first headSize
// bytes and its length.
struct RasterFile {
    const std::string& path;
    bool made;
    const uint8_t* head;
    size_t headSize;
    uint64_t length;
};

RasterOutcome decodeFile(const RasterFile& file, const std::string& name, PixelGrid& grid, GridReduction& reduction,
                         std::string& reason, ShortData damaged, LoadProgress* progress, unsigned threads) {
    GdalErrorCatcher errors(file.path, name);
    // Inside the catcher, so that what GDAL says while it sets up prints
    // nothing either.
    prepareGdal();
    if (!file.made) {
        reason = errors.firstFailure("cannot hand the file to GDAL");
        return RasterOutcome::Refused;
    }
    const GdalDataset dataset(GDALOpenEx(file.path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR,
                                     allowedRasterDrivers(), nullptr, nullptr));
    if (!dataset) {
        const bool known = GDALIdentifyDriverEx(file.path.c_str(), GDAL_OF_RASTER, allowedRasterDrivers(), nullptr);
        reason = known ? errors.firstFailure("not a raster file") : kNotAFormatRead;
        return known ? RasterOutcome::Refused : RasterOutcome::NotRecognised;
    }
    return decodeOpenRaster(dataset.get(), {file.path, name, file.head, file.headSize, file.length}, grid,
                            reduction, reason, damaged, progress, threads);
}

}  // namespace

RasterOutcome decodeRaster(const uint8_t* bytes, size_t size, const std::string& name, PixelGrid& grid,
                           GridReduction& reduction, std::string& reason, ShortData damaged, LoadProgress* progress,
                           unsigned threads) {
    const GdalMemoryFile file(bytes, size, name.empty() ? "input" : name);
    return decodeFile({file.path(), file.made(), bytes, size, size}, name, grid, reduction, reason, damaged, progress,
                      threads);
}

RasterOutcome decodeRasterFile(int descriptor, uint64_t length, const uint8_t* head, size_t headSize,
                               const std::string& name, PixelGrid& grid, GridReduction& reduction,
                               std::string& reason, ShortData damaged, LoadProgress* progress, unsigned threads) {
    const GdalDescriptorFile file(descriptor, length, name.empty() ? "input" : name);
    return decodeFile({file.path(), file.made(), head, headSize, length}, name, grid, reduction, reason, damaged,
                      progress, threads);
}

RasterOutcome decodeOpenRaster(GDALDatasetH dataset, const OpenRaster& file, PixelGrid& grid, GridReduction& reduction,
                               std::string& reason, ShortData damaged, LoadProgress* progress, unsigned threads) {
    if (!isReadable(dataset, reason)) return RasterOutcome::Refused;
    const int64_t width = GDALGetRasterXSize(dataset), height = GDALGetRasterYSize(dataset);
    const int32_t factor = smallestReduction(width, height);
    const auto shrunk = [&](int64_t side) { return reducedSide(side, factor); };
    const double work =
        bytesToDecode(layoutOf(dataset, file.head, file.headSize, factor), shrunk(width), shrunk(height));
    if (!plausibleWork(work, file.length, reason)) return RasterOutcome::Refused;
    PixelGrid decoded;
    const RasterKind kind = kindOf(dataset);
    const RasterSlices rowSlices(dataset, file.path, file.name, factor, threads, progress);
    try {
        decoded = makeUnfilledPixelGrid(shrunk(width), shrunk(height));
        bool read = false;
        if (kind == RasterKind::Elevation)
            read = readElevation(dataset, rowSlices, threads, decoded, reason);
        else if (kind == RasterKind::WideColour)
            read = readWideColour(dataset, rowSlices, threads, decoded, reason);
        else
            read = readPicture(dataset, kind, rowSlices, threads, decoded, reason);
        if (!read) return RasterOutcome::Refused;
        // What the decoder says while it reads is about the data: a file cut
        // short, a checksum that fails.
        if (!decoded.decodeWarning.empty() && damaged == ShortData::Refuse) {
            reason = decoded.decodeWarning;
            return RasterOutcome::Refused;
        }
    } catch (const std::bad_alloc&) {
        reason = "not enough memory for a raster of " + std::to_string(shrunk(width)) + " x " +
                 std::to_string(shrunk(height)) + " samples";
        return RasterOutcome::Refused;
    }
    decoded.georeferencing = georeferencingOf(dataset);
    decoded.georeferencing.transform =
        transformForGrid(decoded.georeferencing.transform, static_cast<int32_t>(width), static_cast<int32_t>(height),
                         decoded.width, decoded.height);
    decoded.groundScale = groundPixelSize(decoded.georeferencing, decoded.height);
    grid = std::move(decoded);
    reduction = GridReduction{factor, static_cast<int32_t>(width), static_cast<int32_t>(height)};
    return RasterOutcome::Read;
}

