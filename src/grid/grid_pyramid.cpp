/*
 * Builds coarser levels of a grid by averaging blocks of samples. buildGridPyramid calls
 * halvedGrid on the base, then on the level just made, until a side is too short. halvedGrid sizes
 * the new level first, then hands slices of its rows to Halver, which reads the fine grid and
 * writes just the coarse rows it was given, so the slices need no lock.
 */
#include "grid/grid_pyramid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "grid/row_slices.h"

namespace {

// Where block k of a level `coarse` long starts below: every block is two
// long but the last, which takes in an odd sample left over.
int32_t blockStart(int32_t k) { return 2 * k; }
// With fine 7 and coarse 3, block 0 is [0, 2) and block 2 is [4, 7), three samples long.
int32_t blockEnd(int32_t k, int32_t coarse, int32_t fine) { return k + 1 == coarse ? fine : 2 * k + 2; }

// Adding half the count first rounds to nearest: 10 over 4 gives 12 / 4 = 3. count must not be
// zero.
uint8_t roundedMean(uint32_t sum, uint32_t count) { return static_cast<uint8_t>((sum + count / 2) / count); }

class Halver {
public:
    Halver(const PixelGrid& fine, PixelGrid& coarse) : fine_(fine), coarse_(coarse) {}

    void rows(int32_t first, int32_t end) const {
        for (int32_t i = first; i < end; ++i)
            for (int32_t j = 0; j < coarse_.width; ++j) sample(i, j);
    }

private:
    void sample(int32_t i, int32_t j) const {
        const int32_t rowEnd = blockEnd(i, coarse_.height, fine_.height);
        const int32_t columnEnd = blockEnd(j, coarse_.width, fine_.width);
        const bool fineHeights = !fine_.fineHeights.empty();
        uint32_t r = 0, g = 0, b = 0, h = 0, valid = 0;
        // Summed over the whole block, so that one without heights still gets a colour.
        uint32_t allR = 0, allG = 0, allB = 0, all = 0;
        double heightSum = 0;
        for (int32_t fi = blockStart(i); fi < rowEnd; ++fi)
            for (int32_t fj = blockStart(j); fj < columnEnd; ++fj) {
                const Sample& s = fine_.at(fi, fj);
                allR += s.r, allG += s.g, allB += s.b, ++all;
                const double height = fine_.heightAt(fi, fj);
                if (std::isnan(height)) continue;
                r += s.r, g += s.g, b += s.b, h += s.h, ++valid;
                heightSum += height;
            }
        Sample& out = coarse_.row(i)[j];
        if (valid == 0) {
            out = Sample{roundedMean(allR, all), roundedMean(allG, all), roundedMean(allB, all), 0};
        } else {
            out = Sample{roundedMean(r, valid), roundedMean(g, valid), roundedMean(b, valid), roundedMean(h, valid)};
        }
        if (fineHeights)
            coarse_.fineHeights[coarse_.indexOf(i, j)] =
                valid == 0 ? std::numeric_limits<float>::quiet_NaN() : static_cast<float>(heightSum / valid);
    }

    const PixelGrid& fine_;
    PixelGrid& coarse_;
};

// Four is the shortest side whose half, two samples, still spans a cell.
bool halvable(const PixelGrid& grid) { return grid.width >= 4 && grid.height >= 4; }

}  // namespace

PixelGrid halvedGrid(const PixelGrid& grid, unsigned threads) {
    PixelGrid coarse = makeUnfilledPixelGrid(grid.width / 2, grid.height / 2);
    // Sized before the slices start, as they write heights by index.
    if (!grid.fineHeights.empty()) coarse.fineHeights.resize(coarse.samples.size());
    // The heights stand for what they stood for below, on pixels twice as
    // large on the ground.
    coarse.elevation = grid.elevation;
    coarse.groundScale = grid.groundScale;
    coarse.groundScale.x *= 2;
    coarse.groundScale.y *= 2;
    const Halver halver(grid, coarse);
    inSlices(coarse.height, threads, [&](int32_t first, int32_t end) { halver.rows(first, end); });
    return coarse;
}

GridPyramid buildGridPyramid(const PixelGrid& base, unsigned threads) {
    GridPyramid pyramid;
    // push_back may move the levels and leave below dangling, but halvedGrid has finished with it
    // by then, and the loop step points it at the new last level.
    for (const PixelGrid* below = &base; halvable(*below); below = &pyramid.coarser.back())
        pyramid.coarser.push_back(halvedGrid(*below, threads));
    return pyramid;
}

size_t GridPyramid::bytes() const {
    size_t total = 0;
    for (const PixelGrid& grid : coarser)
        total += grid.samples.capacity() * sizeof(Sample) + grid.fineHeights.capacity() * sizeof(float);
    return total;
}
