#include "daylight/ground_lines.h"

#include <algorithm>

#include "daylight/degrees.h"

GroundLines::GroundLines(int32_t width, int32_t height, double azimuth, const GroundProportions& ground)
    : width_(width) {
    const double east = sinDegrees(azimuth), north = cosDegrees(azimuth);
    // The direction in grid steps: columns and rows moved for a unit of
    // ground along it.
    const double columns = east / ground.column, rows = north / ground.row;
    alongColumns_ = std::abs(columns) >= std::abs(rows);
    majorCount_ = alongColumns_ ? width : height;
    minorCount_ = alongColumns_ ? height : width;
    const double major = alongColumns_ ? columns : rows, minor = alongColumns_ ? rows : columns;
    slope_ = major != 0 ? minor / major : 0;
    forward_ = major < 0;
    spacing_ = 1 / std::abs(major);
    // Offsets of lines that reach the grid: a point (major m, minor i) lies
    // on line i - round(slope m).
    const int32_t lastShift = majorCount_ > 0 ? static_cast<int32_t>(std::floor(slope_ * (majorCount_ - 1) + 0.5)) : 0;
    firstOffset_ = -std::max(0, lastShift);
    const int32_t lastOffset = minorCount_ - 1 - std::min(0, lastShift);
    count_ = majorCount_ > 0 && minorCount_ > 0 ? lastOffset - firstOffset_ + 1 : 0;
}

void GroundLines::stepsOf(int32_t offset, int32_t& first, int32_t& end) const {
    first = 0;
    end = majorCount_;
    if (slope_ == 0) return;
    // Majors m with 0 <= offset + slope m + 1/2 < minorCount, a point either
    // way for the rounding.
    double low = (-0.5 - offset) / slope_, high = (minorCount_ - 0.5 - offset) / slope_;
    if (low > high) std::swap(low, high);
    const double lowMajor = std::max(0.0, std::floor(low) - 1);
    const double highMajor = std::min(double(majorCount_), std::ceil(high) + 2);
    if (lowMajor >= highMajor) {
        end = 0;
        return;
    }
    const auto m0 = static_cast<int32_t>(lowMajor), m1 = static_cast<int32_t>(highMajor);
    // Steps count from the end the line is walked from.
    first = forward_ ? m0 : majorCount_ - m1;
    end = forward_ ? m1 : majorCount_ - m0;
}
