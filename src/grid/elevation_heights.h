#pragma once

#include <cstddef>
#include <limits>
#include <optional>

#include "grid/pixel_grid.h"

// The value type of an elevation band, which decides which values its
// no-data value can stand for.
enum class ElevationType { UInt16, Int16, UInt32, Int32, UInt64, Int64, Float32, Float64 };

// The value that points without data have once the band is read as floats,
// as GDAL turns values into floats (to the nearest): none when noData is
// absent or NaN, when it is not a value of the type (a fraction or out of
// range for an integer type), or when it lies beyond the floats, where only
// infinities fall, which are no data anyway. For the wide types (32 and 64
// bits and Float64) values that round to the same float as noData count as
// no data too.
std::optional<float> noDataAsRead(std::optional<double> noData, ElevationType type);

// Maps count values of an elevation band, read as floats, onto heights in
// place: the lowest value to 0 and the highest to 255, linearly; all of one
// value, to 255, the picture plane; NaN for no data, for NaN and for both
// infinities. Returns the lowest and highest values, or a range without
// values when every value is no data; its unit is left empty.
ElevationRange mapElevationHeights(float* values, size_t count, std::optional<double> noData, ElevationType type);

// The same in parts, for values read in slices of rows: markMissingValues on every
// slice, the slices' spans widened into one in the order of the values, then
// mapOntoHeights on every slice with that span.
struct ValueSpan {
    float low;
    float high;
    void widen(const ValueSpan& next);
};
constexpr ValueSpan kEmptySpan{std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
// Sets no data (as noDataAsRead gives it), NaN and infinities to NaN and
// returns the span of the other values.
ValueSpan markMissingValues(float* values, size_t count, std::optional<float> missing);
ElevationRange rangeOf(const ValueSpan& span);
void mapOntoHeights(float* values, size_t count, const ValueSpan& span);
