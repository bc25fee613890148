#include "survey/grid_heights.h"

#include <cmath>

#include "grid/height_between.h"

namespace {

// What a height on the grid's 0..255 scale stands for in the file: the
// scale maps the file's values linearly, so a bilinear mean of levels is
// that of the values.
double fileValueOf(const PixelGrid& heights, double level) {
    if (!heights.isElevation() || std::isnan(level)) return level;
    const ElevationRange& range = heights.elevation;
    return range.high > range.low ? range.low + level * (range.high - range.low) / 255 : range.low;
}

}  // namespace

double fileHeightAt(const PixelGrid& heights, int32_t u, int32_t v) {
    return fileValueOf(heights, heights.heightAt(rowFromTop(heights, v), u));
}

double bilinearHeightAt(const PixelGrid& heights, double u, double v) {
    return fileValueOf(heights, heightBetween(heights, heights.height - 1 - v, u));
}
