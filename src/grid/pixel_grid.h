#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "grid/georeferencing.h"
#include "grid/uninitialised_allocator.h"

// One pixel of a loaded picture: its colour and its brightness H, which the
// relief uses as height.
struct Sample {
    uint8_t r;
    uint8_t g;
    uint8_t b;
    uint8_t h;
};

inline Sample makeSample(uint8_t r, uint8_t g, uint8_t b) {
    return Sample{r, g, b, static_cast<uint8_t>((r + g + b) / 3)};
}

// What an elevation raster's heights stand for: its values from low (fine
// height 0) to high (255), linearly between, in its vertical unit.
struct ElevationRange {
    double low = 0;
    double high = 255;
    // The raster's own name for its unit; empty when it states none.
    std::string unit;
    // False for a raster without a single value, which has no range.
    bool hasValues = true;

    // The fine height of a value.
    double levelOf(double value) const { return high > low ? (value - low) * 255 / (high - low) : 255; }
};

// What the viewer shows where a file gives no colour.
constexpr Sample kWhiteSample{255, 255, 255, 255};

// A grid's arrays. Sizing them leaves the new elements unset: decoders
// write every one, on as many threads as they read with.
using SampleArray = std::vector<Sample, UninitialisedAllocator<Sample>>;
using HeightArray = std::vector<float, UninitialisedAllocator<float>>;

// A loaded picture. Row 0 is the bottom row of the picture, whichever way the
// file stores its rows (top-down files are flipped), and column 0 the first
// pixel of a row.
//
// paddedWidth is width + (width mod 4): the width plus the pad bytes that
// close each stored 24-bit row. The viewer centres and reports sizes by it
// while the walk is bounded by width, so both are kept.
struct PixelGrid {
    int32_t paddedWidth = 0;
    int32_t width = 0;
    int32_t height = 0;
    // height rows of width samples each, one block so a big picture costs a
    // single allocation.
    SampleArray samples;
    // Heights finer than the 256 levels of Sample::h, on the same 0..255
    // scale, one per sample, for elevation rasters; empty for pictures, whose
    // heights are their samples' h. NaN marks a point with no data.
    HeightArray fineHeights;
    // What the fine heights stand for; for pictures, their levels 0..255.
    ElevationRange elevation;
    // Where the file puts the grid on the map, for the grid as read (a
    // reduced grid's pixels are larger).
    Georeferencing georeferencing;
    // The ground size of one of the grid's pixels, when it has one.
    GroundScale groundScale;
    // What the decoder warned of while it read the file, such as the file
    // being cut short; "" when nothing.
    std::string decodeWarning;

    bool isElevation() const { return !fineHeights.empty(); }

    const Sample* row(int32_t i) const { return samples.data() + static_cast<size_t>(i) * static_cast<size_t>(width); }
    Sample* row(int32_t i) { return samples.data() + static_cast<size_t>(i) * static_cast<size_t>(width); }
    const Sample& at(int32_t i, int32_t j) const { return row(i)[j]; }
    size_t indexOf(int32_t i, int32_t j) const {
        return static_cast<size_t>(i) * static_cast<size_t>(width) + static_cast<size_t>(j);
    }
    // The height the relief gives point (row i, column j): NaN where an
    // elevation raster has no data.
    double heightAt(int32_t i, int32_t j) const {
        return fineHeights.empty() ? at(i, j).h : fineHeights[indexOf(i, j)];
    }
};

// The grid row that stands k-th from the top of the picture: the one way
// rows stored from the top down find their place.
inline int32_t rowFromTop(const PixelGrid& grid, int32_t k) { return grid.height - 1 - k; }

inline int32_t paddedWidthOf(int32_t width) { return width + width % 4; }

// The largest picture the viewer accepts: no side longer than kMaxGridSide
// and no more than kMaxGridSamples pixels in all (a 512 MiB grid, e.g.
// 8192 x 16384). A decoder checks dimensions against these before anything
// is allocated.
constexpr int32_t kMaxGridSide = 1 << 20;
constexpr int64_t kMaxGridSamples = int64_t{1} << 27;

// A grid of the given non-negative size, every sample zero. Throws
// std::bad_alloc when the samples do not fit in memory.
// A grid of the given size whose samples are left unset, for a decoder
// that writes every one. Throws std::bad_alloc when they do not fit.
inline PixelGrid makeUnfilledPixelGrid(int32_t width, int32_t height) {
    PixelGrid grid;
    grid.width = width;
    grid.height = height;
    grid.paddedWidth = paddedWidthOf(width);
    grid.samples.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    return grid;
}

inline PixelGrid makePixelGrid(int32_t width, int32_t height) {
    PixelGrid grid = makeUnfilledPixelGrid(width, height);
    std::fill(grid.samples.begin(), grid.samples.end(), Sample{});
    return grid;
}
