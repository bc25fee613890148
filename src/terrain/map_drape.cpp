/*
 * Brings the colours of one raster onto the grid of a raster of heights. When both have a place on
 * the map, the colours are warped between two in-memory GDAL rasters into a new grid of the
 * heights' size. Otherwise, or when the warp fails, the colours stay as they are and are left to
 * be paired by pixel. pairColoursWithHeights makes that choice and returns true only when the
 * warped grid has replaced the colours.
 */
#include "terrain/map_drape.h"

#include <new>

#include <cpl_conv.h>
#include <gdal.h>
#include <gdalwarper.h>

#include "files/failure.h"
#include "read/gdal_session.h"

namespace {

constexpr int kColourBands = 3;
// Coverage is the last band, so its number also serves as the band count of the raster that is
// warped onto.
constexpr int kCoverageBand = 4;
// What the warper may hold at once; larger grids are warped in chunks.
constexpr double kWarpMemoryBytes = 64.0 * (1 << 20);

// A raster in memory of the grid's size and place, with bands bands.
GdalDataset placedRaster(const PixelGrid& grid, int bands) {
    GdalDataset dataset(GDALCreate(GDALGetDriverByName("MEM"), "", grid.width, grid.height, bands, GDT_Byte, nullptr));
    if (!dataset) return dataset;
    std::array<double, 6> transform = grid.georeferencing.transform;
    // A raster that cannot be given its place is dropped, so callers need to test only for null.
    if (GDALSetGeoTransform(dataset.get(), transform.data()) != CE_None ||
        GDALSetProjection(dataset.get(), grid.georeferencing.wkt.c_str()) != CE_None)
        dataset.reset();
    return dataset;
}

// Moves the first bands of a raster to or from the bytes of a grid's
// samples; the raster's rows run from the top, the grid's from the bottom.
bool copyBands(GDALDatasetH dataset, GDALRWFlag direction, const PixelGrid& grid, int bands) {
    const GSpacing pixel = sizeof(Sample);
    const GSpacing line = GSpacing{grid.width} * pixel;
    int bandList[] = {1, 2, 3, 4};
    // Written into only when reading from the raster.
    auto* topRow = const_cast<uint8_t*>(&grid.row(grid.height - 1)->r);
    // The copy starts at the grid's last row, which is the top one, and the negative line spacing
    // steps back a row at a time, so the rows are flipped on the way. A band spacing of 1 puts the
    // bands into neighbouring bytes of a sample, starting at r.
    return GDALDatasetRasterIOEx(dataset, direction, 0, 0, grid.width, grid.height, topRow, grid.width, grid.height,
                                 GDT_Byte, bands, bandList, pixel, -line, 1, nullptr) == CE_None;
}

}  // namespace

bool placedOnTheMap(const PixelGrid& grid) {
    return grid.georeferencing.hasTransform && !grid.georeferencing.wkt.empty();
}

bool drapeByMapPosition(const PixelGrid& colours, const PixelGrid& heights, PixelGrid& draped, std::string& reason) {
    GdalErrorCatcher errors("", "");
    prepareGdal();
    try {
        PixelGrid result = makePixelGrid(heights.width, heights.height);
        // Set before placedRaster is called on result, which reads the transform and the system
        // from it.
        result.georeferencing = heights.georeferencing;
        result.groundScale = heights.groundScale;
        const GdalDataset from = placedRaster(colours, kColourBands);
        const GdalDataset onto = placedRaster(result, kCoverageBand);
        if (!from || !onto || !copyBands(from.get(), GF_Write, colours, kColourBands)) {
            reason = errors.firstFailure("cannot lay the colours over the heights");
            return false;
        }
        GDALWarpOptions* options = GDALCreateWarpOptions();
        options->nBandCount = kColourBands;
        // GDALDestroyWarpOptions frees both band lists with CPLFree, so they have to come from
        // GDAL's own allocator.
        options->panSrcBands = static_cast<int*>(CPLMalloc(sizeof(int) * kColourBands));
        options->panDstBands = static_cast<int*>(CPLMalloc(sizeof(int) * kColourBands));
        // GDAL counts bands from 1, hence b + 1.
        for (int b = 0; b < kColourBands; ++b) options->panSrcBands[b] = options->panDstBands[b] = b + 1;
        // The warper records in this band how far each point is covered. The raster starts out as
        // zeros, so points the colours do not reach keep a coverage of 0.
        options->nDstAlphaBand = kCoverageBand;
        // The 0.125 is the error, in pixels, allowed where GDAL approximates the reprojection
        // instead of working it out for each point.
        const CPLErr warped =
            GDALReprojectImage(from.get(), colours.georeferencing.wkt.c_str(), onto.get(),
                               heights.georeferencing.wkt.c_str(), GRA_Bilinear, kWarpMemoryBytes, 0.125, nullptr,
                               nullptr, options);
        GDALDestroyWarpOptions(options);
        // Four bands are read back, one more than was written, to bring the coverage along. Any
        // coverage above 0 keeps the point's colour in the loop below.
        if (warped != CE_None || !copyBands(onto.get(), GF_Read, result, kCoverageBand)) {
            reason = errors.firstFailure("cannot lay the colours over the heights");
            return false;
        }
        // The fourth byte of each sample holds the coverage until here.
        for (Sample& s : result.samples) s = s.h == 0 ? kUncoveredSample : makeSample(s.r, s.g, s.b);
        // draped is touched only here, once every step has worked, so a failure leaves it
        // unchanged.
        draped = std::move(result);
        return true;
    } catch (const std::bad_alloc&) {
        return fail(reason, "not enough memory to lay the colours over the heights");
    }
}

std::string pairingNote(const PixelGrid& colours, const PixelGrid& heights) {
    // Grids of equal size pair up without leftovers, and an empty note tells the caller there is
    // nothing to add.
    if (colours.width == heights.width && colours.height == heights.height) return "";
    const auto size = [](const PixelGrid& grid) {
        return std::to_string(grid.width) + " x " + std::to_string(grid.height);
    };
    return "paired pixel by pixel from the bottom-left; " + size(colours) + " of colours over " + size(heights) +
           " of heights";
}

bool pairColoursWithHeights(PixelGrid& colours, const PixelGrid& heights, std::vector<std::string>& lines) {
    if (placedOnTheMap(colours) && placedOnTheMap(heights)) {
        PixelGrid draped;
        std::string reason;
        if (drapeByMapPosition(colours, heights, draped, reason)) {
            colours = std::move(draped);
            return true;
        }
        // A failed warp does not end the pairing: the reason is kept and control falls through to
        // the note on sizes. lines can thus gain two entries here, and gains none when the warp
        // succeeds.
        lines.push_back(reason);
    }
    const std::string note = pairingNote(colours, heights);
    if (!note.empty()) lines.push_back(note);
    return false;
}
