#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "grid/pixel_grid.h"

// The height between grid points, at row i (from the bottom) and column j
// not rounded, first brought into the grid: bilinear between the heights
// (heightAt) of the four points around it, NaN where one that has a share
// in it has none.
inline double heightBetween(const PixelGrid& grid, double i, double j) {
    i = std::clamp(i, 0.0, double(grid.height - 1));
    j = std::clamp(j, 0.0, double(grid.width - 1));
    const auto i0 = static_cast<int32_t>(std::floor(i)), j0 = static_cast<int32_t>(std::floor(j));
    const double fi = i - i0, fj = j - j0;
    double sum = 0;
    for (int di = 0; di <= 1; ++di)
        for (int dj = 0; dj <= 1; ++dj) {
            const double share = (di ? fi : 1 - fi) * (dj ? fj : 1 - fj);
            if (share != 0) sum += share * grid.heightAt(i0 + di, j0 + dj);
        }
    return sum;
}
