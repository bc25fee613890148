/*
 * Finds how far a raster must be thinned to fit the grid limits, and words the result.
 */
#include "grid/grid_reduction.h"

#include <algorithm>
#include <cmath>

// Rounds up because sample 0 is kept: a side of 10 at factor 4 keeps samples 0, 4 and 8, and (10 +
// 3) / 4 = 3.
int32_t reducedSide(int64_t side, int32_t factor) { return static_cast<int32_t>((side + factor - 1) / factor); }

int32_t smallestReduction(int64_t width, int64_t height) {
    // The sides are tested first, so w * h is multiplied only when both are within kMaxGridSide.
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

std::string reductionNote(const GridReduction& reduction, const PixelGrid& grid) {
    if (reduction.factor == 1) return "";
    return "shown at 1/" + std::to_string(reduction.factor) + ", " + std::to_string(grid.width) + " x " +
           std::to_string(grid.height) + " of " + std::to_string(reduction.sourceWidth) + " x " +
           std::to_string(reduction.sourceHeight);
}
