/*
 * Reads a large tiled TIFF at reduced size without decoding its tiles over and over.
 * readsInTileWindows() decides whether a read is of that kind; readInTileWindows() then learns
 * from GDAL which source column and row each grid sample comes from, goes down the raster one row
 * of tiles at a time, and across it in windows of whole tile columns. For each grid row it reads
 * one full-resolution line of the window and copies out the picked samples.
 */
#include "read/tile_windows.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

// The source sample that GDAL's reduced read of length samples into
// reduced ones takes for each, as GDAL itself works it out: read from a
// raster holding each sample's own index.
bool pickedSamples(int32_t length, int32_t reduced, std::vector<int32_t>& picked) {
    // Asking GDAL on a one-line raster in memory avoids repeating its rounding here: each value
    // read back is the index of the sample it picked.
    GDALDriverH memory = GDALGetDriverByName("MEM");
    GDALDatasetH indices = memory ? GDALCreate(memory, "", length, 1, 1, GDT_Int32, nullptr) : nullptr;
    if (!indices) return false;
    std::vector<int32_t> all(static_cast<size_t>(length));
    std::iota(all.begin(), all.end(), 0);
    picked.resize(static_cast<size_t>(reduced));
    GDALRasterBandH band = GDALGetRasterBand(indices, 1);
    const bool read =
        GDALRasterIO(band, GF_Write, 0, 0, length, 1, all.data(), length, 1, GDT_Int32, 0, 0) == CE_None &&
        GDALRasterIO(band, GF_Read, 0, 0, length, 1, picked.data(), reduced, 1, GDT_Int32, 0, 0) == CE_None;
    GDALClose(indices);
    return read;
}

// Bytes of one decoded row of tiles in all bands, counting the last tile whole even where it
// overhangs. A raster 100000 wide with 512 x 512 tiles and three one-byte bands has 196 tiles
// across, so 154140672 bytes.
int64_t tileRowBytes(GDALDatasetH dataset, int blockWidth, int blockHeight) {
    GDALRasterBandH first = GDALGetRasterBand(dataset, 1);
    const int64_t width = GDALGetRasterXSize(dataset);
    const int64_t across = (width + blockWidth - 1) / blockWidth;
    return across * blockWidth * int64_t{blockHeight} * GDALGetRasterCount(dataset) *
           GDALGetDataTypeSizeBytes(GDALGetRasterDataType(first));
}

}  // namespace

bool readsInTileWindows(GDALDatasetH dataset, int32_t gridWidth, int32_t gridHeight) {
    GDALRasterBandH first = GDALGetRasterBand(dataset, 1);
    const char* driver = GDALGetDriverShortName(GDALGetDatasetDriver(dataset));
    if (!driver || std::strcmp(driver, "GTiff") != 0 || GDALGetOverviewCount(first) > 0) return false;
    if (gridWidth == GDALGetRasterXSize(dataset) && gridHeight == GDALGetRasterYSize(dataset)) return false;
    int blockWidth = 0, blockHeight = 0;
    GDALGetBlockSize(first, &blockWidth, &blockHeight);
    // Strips span the width: no window would hold fewer of them.
    return blockWidth > 0 && blockHeight > 0 && blockWidth < GDALGetRasterXSize(dataset) &&
           tileRowBytes(dataset, blockWidth, blockHeight) > GDALGetCacheMax64();
}

bool readInTileWindows(GDALDatasetH dataset, void* top, int32_t gridWidth, int32_t gridHeight, GDALDataType type,
                       int bandCount, int* bandList, GSpacing pixelSpacing, GSpacing lineSpacing,
                       GDALRasterIOExtraArg* arguments) {
    const int32_t width = GDALGetRasterXSize(dataset), height = GDALGetRasterYSize(dataset);
    std::vector<int32_t> columns, rows;
    if (!pickedSamples(width, gridWidth, columns) || !pickedSamples(height, gridHeight, rows)) return false;
    int blockWidth = 0, blockHeight = 0;
    GDALGetBlockSize(GDALGetRasterBand(dataset, 1), &blockWidth, &blockHeight);
    // The row's bytes divided by its number of tiles: one tile in all bands, 786432 bytes in the
    // example above. 32 MiB then hold 42 tiles, a window of 21504 columns. A tile larger than 32
    // MiB still gets a window of one column.
    const int64_t tileColumnBytes =
        tileRowBytes(dataset, blockWidth, blockHeight) / ((width + blockWidth - 1) / blockWidth);
    const int32_t windowWidth =
        static_cast<int32_t>(std::max<int64_t>(1, kTileWindowBytes / tileColumnBytes) * blockWidth);
    std::vector<uint8_t> line(static_cast<size_t>(std::min(windowWidth, width)) * static_cast<size_t>(pixelSpacing));
    // Only the sample's own bytes are copied, so padding that pixelSpacing leaves in the grid
    // stays as it was.
    const auto valueBytes = static_cast<size_t>(GDALGetDataTypeSizeBytes(type) * bandCount);
    uint8_t* const out = static_cast<uint8_t*>(top);
    size_t firstRow = 0;
    for (int32_t tileTop = 0; tileTop < height; tileTop += blockHeight) {
        // The grid rows whose samples this row of tiles holds.
        size_t endRow = firstRow;
        while (endRow < rows.size() && rows[endRow] < tileTop + blockHeight) ++endRow;
        for (int32_t left = 0; left < width && endRow > firstRow; left += windowWidth) {
            const int32_t right = std::min(width, left + windowWidth);
            // The first grid column whose sample lies at or beyond x. Used for both edges, it puts
            // each grid column in exactly one window.
            const auto columnAt = [&](int32_t x) {
                return static_cast<size_t>(std::lower_bound(columns.begin(), columns.end(), x) - columns.begin());
            };
            const size_t firstColumn = columnAt(left), endColumn = columnAt(right);
            // No grid column takes a sample from this window, so its tiles need not be decoded.
            if (firstColumn == endColumn) continue;
            for (size_t i = firstRow; i < endRow; ++i) {
                // Bands one byte apart within a sample, as the grid has them.
                if (GDALDatasetRasterIOEx(dataset, GF_Read, left, rows[i], right - left, 1, line.data(), right - left,
                                          1, type, bandCount, bandList, pixelSpacing, 0, 1, nullptr) != CE_None)
                    return false;
                uint8_t* const gridRow = out + static_cast<GSpacing>(i) * lineSpacing;
                for (size_t j = firstColumn; j < endColumn; ++j) {
                    const uint8_t* sample = line.data() + static_cast<GSpacing>(columns[j] - left) * pixelSpacing;
                    std::memcpy(gridRow + static_cast<GSpacing>(j) * pixelSpacing, sample, valueBytes);
                }
            }
        }
        firstRow = endRow;
        // The last row of tiles may overhang the raster, which would take the fraction past 1.
        const double done = std::min(1.0, double(tileTop + blockHeight) / height);
        if (arguments && arguments->pfnProgress && !arguments->pfnProgress(done, "", arguments->pProgressData)) {
            CPLError(CE_Failure, CPLE_UserInterrupt, "User terminated");
            return false;
        }
    }
    return true;
}
