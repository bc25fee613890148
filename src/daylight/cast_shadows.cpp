#include "daylight/cast_shadows.h"

#include <algorithm>
#include <limits>

#include "daylight/degrees.h"
#include "grid/row_slices.h"

void castShadows(const PixelGrid& heights, const GroundProportions& ground, double azimuth, double altitude, int bit,
                 uint8_t* lit, unsigned threads) {
    const auto mask = static_cast<uint8_t>(1u << bit);
    const size_t points = static_cast<size_t>(heights.width) * static_cast<size_t>(heights.height);
    const GroundLines lines(heights.width, heights.height, azimuth, ground);
    // How far the shadows sink a step.
    const double drop = sinDegrees(altitude) / cosDegrees(altitude) * lines.spacing();
    if (!(altitude < 90) || !(drop < std::numeric_limits<double>::infinity())) {
        for (size_t k = 0; k < points; ++k) lit[k] |= mask;
        return;
    }
    const GroundHeights onGround(heights, ground.level);
    // Lines side by side go together, a step at a time, so that whichever
    // way they run their points share cache lines.
    constexpr int32_t kLinesTogether = 32;
    const int32_t groups = (lines.count() + kLinesTogether - 1) / kLinesTogether;
    inSlices(groups, threadsFor(points, threads), [&](int32_t firstGroup, int32_t endGroup) {
        for (int32_t group = firstGroup; group < endGroup; ++group) {
            const int32_t first = group * kLinesTogether, end = std::min(lines.count(), first + kLinesTogether);
            // The height each line's shadows reach at its last step.
            double reach[kLinesTogether];
            int32_t lastStep[kLinesTogether];
            std::fill(reach, reach + kLinesTogether, -std::numeric_limits<double>::infinity());
            std::fill(lastStep, lastStep + kLinesTogether, 0);
            lines.walk(first, end, [&](int32_t line, size_t index, int32_t step) {
                double& top = reach[line];
                top -= drop * (step - lastStep[line]);
                lastStep[line] = step;
                const double z = onGround.at(index);
                lit[index] = z < top ? lit[index] & ~mask : lit[index] | mask;
                top = std::max(top, z, [](double a, double b) { return a < b; });
            });
        }
    });
}
