// What the cached arrays are made of, compared as a whole: every field of
// it is followed, whatever fields it gains, and nothing else is.
#include <cmath>
#include <cstdint>
#include <limits>
#include <tuple>
#include <type_traits>
#include <utility>

#include <gtest/gtest.h>

#include "render/cell_cache.h"
#include "render/relief_view.h"
#include "render/same_fields.h"
#include "support/fixtures.h"

namespace {

// Checks that sameFields sees a difference in any field, and that CellCache rebuilds its arrays
// when its source differs by that measure. Inner and Outer give the comparison nested fields of
// several kinds. For the cache, the budget callback counts builds in a global while each source
// field is changed in place, updated twice and put back, so that one field differs at a time.
struct Inner {
    int32_t count = 0;
    float scale = 1;
};

// The order of the fields matters to the braced values in the cases below: value, flag, pointer,
// inner, big.
struct Outer {
    double value = 0;
    bool flag = false;
    const int* pointer = nullptr;
    Inner inner;
    uint64_t big = 0;
};

TEST(SameFields, ComparesEveryFieldNestedOnesTooAndFloatsByTheirBits) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const int one = 1, otherOne = 1;
    struct Case {
        const char* what;
        Outer a, b;
        bool same;
    };
    // Several cases are ones a plain == would get wrong: NaN differs from itself and 0 equals -0.
    // The doubles and floats differ by the smallest step there is, and 1 << 40 has its low 32 bits
    // zero, so a comparison cut to 32 bits would miss it.
    const Case cases[] = {
        {"defaults", {}, {}, true},
        {"every field alike", {2.5, true, &one, {3, 0.5f}, 7}, {2.5, true, &one, {3, 0.5f}, 7}, true},
        {"a double", {}, {0x1p-1074, false, nullptr, {}, 0}, false},
        {"NaN and NaN", {nan, false, nullptr, {}, 0}, {nan, false, nullptr, {}, 0}, true},
        {"0 and -0", {0.0, false, nullptr, {}, 0}, {-0.0, false, nullptr, {}, 0}, false},
        {"a bool", {}, {0, true, nullptr, {}, 0}, false},
        {"pointers to equal values", {0, false, &one, {}, 0}, {0, false, &otherOne, {}, 0}, false},
        {"a nested integer", {}, {0, false, nullptr, {1, 1}, 0}, false},
        {"a nested float", {}, {0, false, nullptr, {0, std::nextafter(1.0f, 2.0f)}, 0}, false},
        {"the last field, past 32 bits", {}, {0, false, nullptr, {}, uint64_t{1} << 40}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sameFields(c.a, c.b), c.same) << c.what;
        EXPECT_EQ(sameFields(c.b, c.a), c.same) << c.what;
    }
}

// Counts the arrays' builds: the cache asks for its budget once a build.
int builds = 0;
size_t countedBudget() {
    ++builds;
    return size_t{1} << 30;
}

// Another value of a field, for every kind of field a source has; a grid
// is never replaced by none, which cannot be drawn.
// A ramp of two stops, grey from 0 to 255.
const ColourRamp kSomeRamp{"some", {{0, false, {0, 0, 0}}, {255, false, {255, 255, 255}}}, false, {}};

const DaylightField kSomeDaylight{};

template <typename F>
void change(F& field, const PixelGrid& one, const PixelGrid& other) {
    // The branches for ramps and daylight fields must come before the general pointer one, which
    // assigns grids and would not compile for them. bool comes before the last branch, as true + 1
    // is still true.
    if constexpr (std::is_same_v<F, bool>)
        field = !field;
    else if constexpr (std::is_same_v<F, const ColourRamp*>)
        field = field ? nullptr : &kSomeRamp;
    else if constexpr (std::is_same_v<F, Light>)
        field.azimuth += 15;
    else if constexpr (std::is_same_v<F, WaterLevel>)
        field.shown = !field.shown;
    else if constexpr (std::is_same_v<F, Daylight>)
        field.skyRadius += 15;
    else if constexpr (std::is_same_v<F, const DaylightField*>)
        field = field ? nullptr : &kSomeDaylight;
    else if constexpr (std::is_pointer_v<F>)
        field = field == &other ? &one : &other;
    else
        field = field + 1;
}

// Visits in index order, passing each field by reference so that the visitor can change it. The
// visitor must be generic, since the fields differ in type.
template <typename Tuple, typename Visit, size_t... I>
void forEachField(Tuple& fields, Visit visit, std::index_sequence<I...>) {
    (visit(std::get<I>(fields), I), ...);
}

TEST(CellCacheKey, EachFieldOfTheSourceChangedAloneRebuildsTheArraysAndTheSpinsDoNot) {
    const PixelGrid primary = noisyGrid(21, 17, 1);
    const PixelGrid other = noisyGrid(19, 23, 2);
    ReliefView start = startingReliefView(primary, nullptr);
    start.cellsPerUnit = 24;
    CellCache cells(countedBudget);
    builds = 0;
    ASSERT_TRUE(cells.update(start));
    // The cast narrows the view to its CellSource part, so the spins are not among the fields.
    // Changes made through the tuple must reach start itself.
    auto fields = same_fields_detail::fieldsOf(static_cast<CellSource&>(start));
    forEachField(fields, [&](auto& field, size_t index) {
        const auto before = field;
        change(field, primary, other);
        // Taken afresh for each field, because putting the last one back built the arrays too: 1
        // build at first, 2 after a change, 3 once restored, so the next change expects 4.
        const int expected = builds + 1;
        cells.update(start);
        EXPECT_EQ(builds, expected) << "field " << index << " changed";
        cells.update(start);
        EXPECT_EQ(builds, expected) << "field " << index << " changed, the same again";
        field = before;
        cells.update(start);
    }, std::make_index_sequence<std::tuple_size_v<decltype(fields)>>{});
    const int afterFields = builds;
    // A copy at another address, so reusing the arrays has to rest on the values of the fields.
    ReliefView spun = start;
    spun.spinX += 1, spun.spinY -= 2, spun.spinZ *= 3;
    EXPECT_TRUE(cells.update(spun));
    EXPECT_EQ(builds, afterFields);
}

}  // namespace
