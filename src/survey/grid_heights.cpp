#include "survey/grid_heights.h"

#include <algorithm>
#include <cmath>

double fileHeightAt(const PixelGrid& heights, int32_t u, int32_t v) {
    const double level = heights.heightAt(rowFromTop(heights, v), u);
    if (!heights.isElevation()) return level;
    const ElevationRange& range = heights.elevation;
    if (std::isnan(level)) return level;
    return range.high > range.low ? range.low + level * (range.high - range.low) / 255 : range.low;
}

double bilinearHeightAt(const PixelGrid& heights, double u, double v) {
    u = std::clamp(u, 0.0, double(heights.width - 1));
    v = std::clamp(v, 0.0, double(heights.height - 1));
    const auto u0 = static_cast<int32_t>(std::floor(u)), v0 = static_cast<int32_t>(std::floor(v));
    const double fu = u - u0, fv = v - v0;
    double sum = 0;
    for (int dv = 0; dv <= 1; ++dv)
        for (int du = 0; du <= 1; ++du) {
            const double share = (du ? fu : 1 - fu) * (dv ? fv : 1 - fv);
            if (share == 0) continue;
            sum += share * fileHeightAt(heights, u0 + du, v0 + dv);
        }
    return sum;
}
