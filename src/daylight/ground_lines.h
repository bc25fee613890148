#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "grid/pixel_grid.h"

// How a grid's points stand on the ground, all in one unit: the distance
// between neighbouring columns, between neighbouring rows, and the height of
// one level of the grid's 0..255 heights.
struct GroundProportions {
    double column = 1;
    double row = 1;
    double level = 1;
};

// The points of a width x height grid as straight lines across it along a
// direction on the ground (an azimuth, in degrees clockwise from the grid's
// top), every point on exactly one line. A line steps one column (or one
// row, whichever the direction follows more closely) at a time and takes the
// row (or column) nearest to the straight line, so it strays at most half a
// point from it (and two points of a line lie at most a point off the
// straight line through either); its points are visited from the end the
// azimuth points to, and each step takes the same ground distance along the
// direction.
class GroundLines {
public:
    GroundLines(int32_t width, int32_t height, double azimuth, const GroundProportions& ground);

    int32_t count() const { return count_; }
    // The ground distance along the direction from one step to the next.
    double spacing() const { return spacing_; }

    // Calls visit(line, index, step) for the points of lines first up to
    // end, taken together a step at a time: at each step the point of every
    // line that has one, the lines in order, so that lines side by side read
    // and write neighbouring points together. index is the point's place in
    // the grid's row-major samples and step its step from the grid's edge.
    template <typename Visit>
    void walk(int32_t first, int32_t end, Visit&& visit) const {
        int32_t firstStep = majorCount_, endStep = 0;
        for (int32_t k : {first, end - 1}) {
            int32_t from = 0, to = 0;
            stepsOf(firstOffset_ + k, from, to);
            firstStep = std::min(firstStep, from);
            endStep = std::max(endStep, to);
        }
        const size_t width = static_cast<size_t>(width_);
        for (int32_t n = firstStep; n < endStep; ++n) {
            const int32_t major = forward_ ? n : majorCount_ - 1 - n;
            const int32_t shift = static_cast<int32_t>(std::floor(slope_ * major + 0.5));
            // Lines whose point at this step lies on the grid.
            const int32_t low = std::max(first, -firstOffset_ - shift);
            const int32_t high = std::min(end, minorCount_ - firstOffset_ - shift);
            for (int32_t k = low; k < high; ++k) {
                const auto minor = static_cast<size_t>(firstOffset_ + k + shift);
                visit(k - first, alongColumns_ ? minor * width + size_t(major) : size_t(major) * width + minor, n);
            }
        }
    }

private:
    // The steps of line offset that can reach the grid, a little wider than
    // they are: walk checks each point.
    void stepsOf(int32_t offset, int32_t& first, int32_t& end) const;

    int32_t width_ = 0;
    bool alongColumns_ = true;
    int32_t majorCount_ = 0;
    int32_t minorCount_ = 0;
    // Rows (or columns) the line moves a column (or row); at most 1 each way.
    double slope_ = 0;
    // Whether the line is walked from column (or row) 0 up.
    bool forward_ = true;
    double spacing_ = 1;
    int32_t firstOffset_ = 0;
    int32_t count_ = 0;
};

// A grid's height at a point in ground units, NaN where it has none.
class GroundHeights {
public:
    GroundHeights(const PixelGrid& grid, double level)
        : fine_(grid.fineHeights.empty() ? nullptr : grid.fineHeights.data()),
          samples_(grid.samples.data()),
          level_(level) {}
    double at(size_t index) const { return (fine_ ? double(fine_[index]) : double(samples_[index].h)) * level_; }

private:
    const float* fine_;
    const Sample* samples_;
    double level_;
};
