#include "grid/elevation_heights.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The level of every point of a raster whose values are all one: the
// picture plane, where white stands.
constexpr float kFlatLevel = 255;

// Doubles from here on round to an infinity as floats: the largest float
// plus half a step of the floats at that size.
const double kFloatOverflow =
    double(std::numeric_limits<float>::max()) + std::ldexp(1.0, std::numeric_limits<float>::max_exponent - 25);

// The range of an integer type, as doubles: [low, high).
struct IntegerRange {
    double low, high;
};

std::optional<IntegerRange> integerRangeOf(ElevationType type) {
    switch (type) {
        case ElevationType::UInt16: return IntegerRange{0, 0x1p16};
        case ElevationType::Int16: return IntegerRange{-0x1p15, 0x1p15};
        case ElevationType::UInt32: return IntegerRange{0, 0x1p32};
        case ElevationType::Int32: return IntegerRange{-0x1p31, 0x1p31};
        case ElevationType::UInt64: return IntegerRange{0, 0x1p64};
        case ElevationType::Int64: return IntegerRange{-0x1p63, 0x1p63};
        case ElevationType::Float32:
        case ElevationType::Float64: break;
    }
    return std::nullopt;
}

}  // namespace

std::optional<float> noDataAsRead(std::optional<double> noData, ElevationType type) {
    if (!noData || std::isnan(*noData)) return std::nullopt;
    const double value = *noData;
    if (const std::optional<IntegerRange> range = integerRangeOf(type))
        if (value != std::floor(value) || value < range->low || value >= range->high) return std::nullopt;
    if (std::fabs(value) >= kFloatOverflow) return std::nullopt;
    // Past the largest float but nearer to it than to the next step: the
    // text some writers give for the largest float's negative, rounded to
    // fewer digits, lands here.
    if (std::fabs(value) > std::numeric_limits<float>::max())
        return std::copysign(std::numeric_limits<float>::max(), value);
    return static_cast<float>(value);
}

void ValueSpan::widen(const ValueSpan& next) {
    low = std::min(low, next.low);
    high = std::max(high, next.high);
}

ValueSpan markMissingValues(float* values, size_t count, std::optional<float> missing) {
    constexpr float kNoValue = std::numeric_limits<float>::quiet_NaN();
    ValueSpan span = kEmptySpan;
    // Infinities have no place on a linear scale either.
    for (float* v = values; v != values + count; ++v) {
        if ((missing && *v == *missing) || !std::isfinite(*v)) {
            *v = kNoValue;
            continue;
        }
        span.low = std::min(span.low, *v);
        span.high = std::max(span.high, *v);
    }
    return span;
}

ElevationRange rangeOf(const ValueSpan& span) {
    ElevationRange spanned;
    spanned.hasValues = span.low <= span.high;
    if (spanned.hasValues) {
        spanned.low = span.low;
        spanned.high = span.high;
    }
    return spanned;
}

void mapOntoHeights(float* values, size_t count, const ValueSpan& span) {
    const float low = span.low;
    const double range = double(span.high) - double(low);
    // Without a branch in the loop, which the compiler can then run on
    // several values at once; NaN stays NaN.
    if (range > 0) {
        for (float* v = values; v != values + count; ++v) {
            const float level = static_cast<float>(std::min(255.0, (double(*v) - low) * 255 / range));
            *v = std::isnan(*v) ? *v : level;
        }
    } else {
        for (float* v = values; v != values + count; ++v) *v = std::isnan(*v) ? *v : kFlatLevel;
    }
}

ElevationRange mapElevationHeights(float* values, size_t count, std::optional<double> noData, ElevationType type) {
    const ValueSpan span = markMissingValues(values, count, noDataAsRead(noData, type));
    mapOntoHeights(values, count, span);
    return rangeOf(span);
}
