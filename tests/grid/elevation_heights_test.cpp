/*
 * Checks how elevation values held as floats become heights from 0 to 255, and which of them are
 * left out as NaN. A table of cases runs through mapElevationHeights, which overwrites the values
 * in place and returns the range it found. The harder part is the no-data value: it arrives as a
 * double while the values have already been rounded to floats, so it must be rounded the same way
 * before the two can match. noDataAsRead is tested alone for the borders of that rounding.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "grid/elevation_heights.h"

namespace {

using Type = ElevationType;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kFloatMax = std::numeric_limits<float>::max();

struct HeightsCase {
    const char* what;
    Type type;
    // Empty when the band declares no such value. It is a double because a declared value may lie
    // outside the band's type or between two floats.
    std::optional<double> noData;
    // The band's values as GDAL gives them in floats, and the heights they
    // map onto.
    std::vector<float> values, heights;
};

TEST(ElevationHeights, MapValuesOntoTheHeightScaleAndLeaveNoDataOut) {
    // A height is 255 * (value - low) / (high - low), with no data and values that are not finite
    // left out of the range: 50 between 0 and 100 gives 127.5. When low equals high there is
    // nothing to divide by, and the expected height is 255. A no-data value that the type cannot
    // hold matches nothing, so 4294967296 in the uint32 case counts as an ordinary value and gets
    // 255.
    const HeightsCase cases[] = {
        {"int16, the lowest value as no data", Type::Int16, -32768, {-32768, 0, 100, 50}, {kNaN, 0, 255, 127.5}},
        {"int16, a fraction matches nothing", Type::Int16, 0.5, {0, 1, 2}, {0, 127.5, 255}},
        {"int16, past the type matches nothing", Type::Int16, 32768, {-32768, 32767}, {0, 255}},
        {"uint16, the highest value", Type::UInt16, 65535, {65535, 0, 10}, {kNaN, 0, 255}},
        {"uint16, below the type", Type::UInt16, -1, {0, 10}, {0, 255}},
        {"int32, the highest value, which floats round up", Type::Int32, 2147483647,
         {2147483648.0f, 0, 1000}, {kNaN, 0, 255}},
        {"int32, the lowest value", Type::Int32, -2147483648.0, {-2147483648.0f, 5, 10}, {kNaN, 0, 255}},
        {"uint32, past the type", Type::UInt32, 4294967296.0, {4294967296.0f, 0}, {255, 0}},
        {"int64, a float-exact value", Type::Int64, -9999, {-9999, 1, 3}, {kNaN, 0, 255}},
        {"float32, the largest float's negative as text rounds it", Type::Float32, -3.40282346639e+38,
         {-kFloatMax, 1, 2}, {kNaN, 0, 255}},
        {"float32, the largest float's negative exactly", Type::Float32, -double(kFloatMax),
         {-kFloatMax, 1, 2}, {kNaN, 0, 255}},
        {"float32, a value that is no float", Type::Float32, 0.1, {0.1f, 0.2f, 0.3f}, {kNaN, 0, 255}},
        {"float32, beyond the floats matches nothing", Type::Float32, -1e39, {-kFloatMax, 0}, {0, 255}},
        {"float64, a float-exact value", Type::Float64, -9999, {-9999, 10, 20}, {kNaN, 0, 255}},
        {"float64, beyond the floats", Type::Float64, -1e300, {-kInf, 10, 20}, {kNaN, 0, 255}},
        {"NaN as no data", Type::Float32, std::nan(""), {kNaN, 1, 2}, {kNaN, 0, 255}},
        {"no no-data value", Type::Float32, std::nullopt, {kNaN, kInf, -kInf, 4, 8}, {kNaN, kNaN, kNaN, 0, 255}},
        {"all of one value", Type::UInt16, std::nullopt, {7, 7, 7}, {255, 255, 255}},
        {"one value and no data", Type::Int16, -1, {-1, 3, 3}, {kNaN, 255, 255}},
        {"nothing but no data", Type::Int16, -1, {-1, -1}, {kNaN, kNaN}},
        {"negative values", Type::Float32, std::nullopt, {-100, -75, -50}, {0, 127.5, 255}},
        {"the whole float range", Type::Float32, std::nullopt, {-kFloatMax, 0, kFloatMax}, {0, 127.5, 255}},
        {"no values", Type::Float64, std::nullopt, {}, {}},
    };
    for (const HeightsCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The call writes the heights over its input, so it gets a copy and c.values stays
        // available for the range check below.
        std::vector<float> values = c.values;
        const ElevationRange range = mapElevationHeights(values.data(), values.size(), c.noData, c.type);
        ASSERT_EQ(values.size(), c.heights.size());
        for (size_t k = 0; k < values.size(); ++k) {
            // NaN equals nothing, itself included, so an expected gap needs its own test.
            if (std::isnan(c.heights[k]))
                EXPECT_TRUE(std::isnan(values[k])) << k << ": " << values[k];
            else
                EXPECT_FLOAT_EQ(values[k], c.heights[k]) << k;
        }
        // The range runs between the values that gave heights 0 and 255.
        std::vector<double> ends;
        // The expected range is taken from the inputs at the places whose expected height is 0 or
        // 255. When all values are equal they all get 255, so low and high are both that value.
        for (size_t k = 0; k < values.size(); ++k)
            if (c.heights[k] == 0 || c.heights[k] == 255) ends.push_back(c.values[k]);
        EXPECT_EQ(range.hasValues, !ends.empty());
        if (!ends.empty()) {
            EXPECT_EQ(range.low, *std::min_element(ends.begin(), ends.end()));
            EXPECT_EQ(range.high, *std::max_element(ends.begin(), ends.end()));
        }
    }
}

TEST(ElevationHeights, NoDataAsReadStaysInsideTheFloats) {
    // Just past the largest float rounds to it; a step further rounds to
    // infinity, where no finite value can match.
    const double justPast = double(kFloatMax) * (1 + 0x1p-26);
    const double rounding = double(kFloatMax) * (1 + 0x1p-24);
    EXPECT_EQ(noDataAsRead(justPast, Type::Float64), kFloatMax);
    EXPECT_EQ(noDataAsRead(-justPast, Type::Float64), -kFloatMax);
    EXPECT_EQ(noDataAsRead(rounding, Type::Float64), std::nullopt);
    EXPECT_EQ(noDataAsRead(double(kInf), Type::Float32), std::nullopt);
    // 2^64 - 2048 is the largest double below 2^64, so UInt64 can hold it, and as a float it
    // rounds up to 2^64. The next line's 2^63 is one more than the largest Int64, so it is out of
    // range before any rounding.
    EXPECT_EQ(noDataAsRead(0x1p64 - 2048, Type::UInt64), 0x1p64f);
    EXPECT_EQ(noDataAsRead(0x1p63, Type::Int64), std::nullopt);
}

}  // namespace
