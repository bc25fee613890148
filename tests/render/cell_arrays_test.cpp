/*
 * Builds cell arrays from views of noisy grids and compares them with values worked out point by
 * point, or with a build on one thread. The fixture fills two grids and a view of them. The tests
 * take a frame walk from that view, then a layout, then the arrays, and pass the same thread count
 * and thread starter to the last two steps. Further tests drive CellCache through update, with
 * starters that refuse threads or run them out of memory, and check mayReachViewVolume against
 * hand-made boxes.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "render/cell_arrays.h"
#include "render/daylight_field.h"
#include "render/cell_cache.h"
#include "render/cell_bounds.h"
#include "render/cell_geometry.h"
#include "render/height_colours.h"
#include "render/orientation.h"
#include "render/relief_view.h"
#include "support/allocation_probe.h"
#include "support/fixtures.h"

namespace {

// The cases below fill this by position and leave trailing fields at their defaults, so a field
// added or moved in the middle silently changes what the later values mean.
struct ArraysCase {
    std::string name;
    int32_t width, height, step;
    double cellsPerUnit = 24;
    double heightDivisor = 12;
    bool smallerHeightGrid = false;
    // Fine heights with points without data: alone, in a stretch longer
    // than a run, and a whole row.
    bool holes = false;
    // Takes precedence over smallerHeightGrid when the height grid is sized.
    bool widerHeightGrid = false;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ArraysCase.
void PrintTo(const ArraysCase& c, std::ostream* out) { *out << c.name; }

class ArraysTest : public testing::TestWithParam<ArraysCase> {
protected:
    void SetUp() override {
        const ArraysCase& c = GetParam();
        primary = noisyGrid(c.width, c.height, 3);
        // For a picture of 70 by 29 the wider grid is 75 by 29 and the other 36 by 15. It is
        // filled for every case, but the view is given it only when one of the two flags is set.
        heights = c.widerHeightGrid ? noisyGrid(c.width + 5, c.height, 4) : noisyGrid(c.width / 2 + 1, c.height / 2 + 1, 4);
        if (c.holes) {
            // One fine height for each sample, all valid, so that the only holes are those punched
            // below.
            primary.fineHeights.assign(primary.samples.size(), 100.5f);
            const float noData = std::nanf("");
            for (auto [i, j] : {std::pair{0, 0}, {3, 40}, {7, c.width - 1}})
                primary.fineHeights[primary.indexOf(i, j)] = noData;
            // The holes reach row 15 and column 74, so a case with holes needs at least 16 rows
            // and 75 columns; the present ones have 90 by 20 and 91 by 21.
            for (int32_t j = 5; j < 75; ++j) primary.fineHeights[primary.indexOf(10, j)] = noData;
            for (int32_t j = 0; j < c.width; ++j) primary.fineHeights[primary.indexOf(15, j)] = noData;
        }
        view = startingReliefView(primary, c.smallerHeightGrid || c.widerHeightGrid ? &heights : nullptr);
        // These follow startingReliefView because it returns a whole view, which would overwrite
        // anything set before it.
        view.step = c.step;
        view.cellsPerUnit = c.cellsPerUnit;
        view.heightDivisor = c.heightDivisor;
    }

    // Members rather than locals of SetUp, since the view refers to both grids for as long as a
    // test uses it.
    PixelGrid primary, heights;
    ReliefView view;
};

// Faces count as inside. The comparison is negated as a whole so that a NaN coordinate, for which
// both comparisons are false, is reported as outside.
bool contains(const Bounds& box, const float* p) {
    for (int k = 0; k < 3; ++k)
        if (!(box.lo[k] <= p[k] && p[k] <= box.hi[k])) return false;
    return true;
}

TEST_P(ArraysTest, RunsHoldEveryDrawnCellAndTheirBoundsEveryCornerOfTheirCells) {
    const FrameWalk walk = frameWalkOf(view);
    const CellArrays arrays = buildCellArrays(view, cellLayoutOf(view, walk, 1), 1);
    ASSERT_EQ(arrays.rows, walk.drawnRows);
    // One entry more than there are rows, so that the runs of a row end where those of the next
    // begin. With entries 0, 2, 2, 3 the first row has runs 0 and 1, the second none and the third
    // run 2.
    ASSERT_EQ(arrays.rowRuns.size(), size_t(arrays.rows) + 1);
    const PixelGrid& heightGrid = heightSource(view);
    const int32_t s = view.step;
    for (int32_t row = 0; row < arrays.rows; ++row) {
        SCOPED_TRACE(testing::Message() << "row " << row);
        const Bounds& rowBounds = arrays.rowBounds[size_t(row)];
        std::vector<bool> inARun(size_t(arrays.columns), false);
        // Each run has to start at or after the end of the one before, which keeps runs in order
        // and apart. Gaps between them are allowed, for cells without heights.
        int32_t previousEnd = 0;
        for (uint32_t k = arrays.rowRuns[size_t(row)]; k < arrays.rowRuns[size_t(row) + 1]; ++k) {
            const CellRun& run = arrays.runs[k];
            ASSERT_GE(run.firstCell, previousEnd);
            ASSERT_GT(run.endCell, run.firstCell);
            ASSERT_LE(run.endCell - run.firstCell, kCellsPerRun);
            previousEnd = run.endCell;
            for (int k2 = 0; k2 < 3; ++k2) {
                EXPECT_FALSE(std::isnan(run.bounds.lo[k2]) || std::isnan(run.bounds.hi[k2]));
                // The bounds of a row enclose those of its runs, so a row rejected by its own
                // bounds cannot hide a run that might be seen.
                EXPECT_LE(rowBounds.lo[k2], run.bounds.lo[k2]);
                EXPECT_GE(rowBounds.hi[k2], run.bounds.hi[k2]);
            }
            for (int32_t cell = run.firstCell; cell < run.endCell; ++cell) {
                inARun[size_t(cell)] = true;
                for (Corner corner : {Corner::A, Corner::B, Corner::C, Corner::D}) {
                    const CornerOffset offset = offsetOf(corner);
                    // Cells are counted in steps but points in samples. At step 3, a corner one
                    // row down from cell row 2 is sample row (2 + 1) * 3 = 9.
                    const glm::dvec3 p =
                        pointPosition(view, heightGrid, (row + offset.rows) * s, (cell + offset.columns) * s);
                    // Narrowed before the comparison because the arrays hold floats: the double
                    // could lie a hair outside a box made of rounded values.
                    const float point[3] = {float(p.x), float(p.y), float(p.z)};
                    const bool finite = std::isfinite(point[0]) && std::isfinite(point[1]) && std::isfinite(point[2]);
                    // A point GL cannot place leaves its run unbounded, so
                    // that the run is never culled.
                    EXPECT_TRUE(finite ? contains(run.bounds, point) : std::isinf(run.bounds.lo[0]))
                        << "cell " << cell << " corner " << int(corner);
                }
            }
        }
        // Exactly the cells the frame draws are in runs.
        for (int32_t cell = 0; cell < arrays.columns; ++cell)
            EXPECT_EQ(inARun[size_t(cell)], cellHasHeights(heightGrid, row * s, cell * s, s)) << "cell " << cell;
    }
}

// GL narrows the doubles of glVertex3d to the nearest float; so must the
// arrays, which a truncation would miss wherever a position is not a float.
TEST_P(ArraysTest, PositionsAreThePointsRoundedToTheNearestFloatAndPaddingIsZero) {
    const FrameWalk walk = frameWalkOf(view);
    const CellArrays arrays = buildCellArrays(view, cellLayoutOf(view, walk, 2), 2);
    const PixelGrid& heightGrid = heightSource(view);
    // Counts coordinates that rounding changed, to show that the comparison had something to
    // detect.
    size_t inexact = 0;
    // Runs up to and including the last row, since cells have one more row of points than there
    // are rows of cells.
    for (int32_t row = 0; row <= arrays.rows; ++row)
        for (int32_t column = 0; column < arrays.pointsPerRow; ++column) {
            const float* stored = &arrays.positions[3 * (arrays.firstPointOf(row) + size_t(column))];
            // A row of 36 cells has points in columns 0 to 36; whatever follows, up to
            // pointsPerRow, is padding.
            if (column > arrays.columns) {
                EXPECT_TRUE(stored[0] == 0 && stored[1] == 0 && stored[2] == 0) << "padding " << column;
                continue;
            }
            const glm::dvec3 p = pointPosition(view, heightGrid, row * view.step, column * view.step);
            for (int k = 0; k < 3; ++k) {
                const float nearest = static_cast<float>(p[k]);
                inexact += nearest != p[k];
                // Compares bits, not values: NaN never equals itself, and the view with no cells
                // per unit has NaN positions, while == would also let -0 pass for 0.
                EXPECT_TRUE(std::memcmp(&stored[k], &nearest, sizeof(float)) == 0)
                    << "point " << row << ", " << column << " axis " << k;
            }
        }
    // Holds for the view in thirds alone; elsewhere every position may happen to be a float.
    if (view.cellsPerUnit == 3) {
        EXPECT_GT(inexact, 0u);
    }
}

// The sizes are compared first so that memcmp cannot read past the shorter array. The length comes
// from the elements of a, so both must hold elements of one size. Any padding inside an element
// counts too.
template <typename A, typename B>
bool sameBytes(const A& a, const B& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0;
}

TEST_P(ArraysTest, ThreadsBuildTheSameBytesAsOne) {
    const FrameWalk walk = frameWalkOf(view);
    const CellArrays one = buildCellArrays(view, cellLayoutOf(view, walk, 1), 1);
    // The tallest picture has 40 rows, so 1000 asks for far more threads than there are rows to
    // share out.
    for (unsigned threads : {2u, 3u, 7u, 1000u}) {
        const CellArrays many = buildCellArrays(view, cellLayoutOf(view, walk, threads), threads);
        SCOPED_TRACE(testing::Message() << threads << " threads");
        EXPECT_EQ(many.pointsPerRow, one.pointsPerRow);
        EXPECT_TRUE(sameBytes(many.positions, one.positions));
        EXPECT_TRUE(sameBytes(many.colours, one.colours));
        EXPECT_TRUE(sameBytes(many.runs, one.runs));
        EXPECT_TRUE(sameBytes(many.rowRuns, one.rowRuns));
        EXPECT_TRUE(sameBytes(many.rowBounds, one.rowBounds));
    }
}

// Each cell's colour is stored at its corner B, shaded as its row is shaded
// alone, under one light and under four, with and without shadows and sky
// light, whatever the slices.
TEST_P(ArraysTest, ShadedColoursAreThoseOfEachRowShadedAlone) {
    view.shaded = true;
    const HeightColours colours(view);
    const PixelGrid& heightGrid = heightSource(view);
    DaylightField daylight;
    // Odd values use four lights and values from 2 up add daylight, so 0 is one light alone and 3
    // is four lights with daylight.
    for (int lighting = 0; lighting < 4; ++lighting) {
        const bool multidirectional = lighting % 2 == 1;
        view.light.multidirectional = multidirectional;
        view.daylight = lighting < 2 ? Daylight{} : Daylight{true, true, 3};
        // The light and the daylight settings go into the view first, as the field is worked out
        // from it. The field itself is declared outside the loop because the view keeps a pointer
        // to it.
        daylight = daylightFieldOf(view, 2);
        view.daylightField = lighting < 2 ? nullptr : &daylight;
        const FrameWalk walk = frameWalkOf(view);
        const CellArrays arrays = buildCellArrays(view, cellLayoutOf(view, walk, 3), 3);
        // Starts at 1 because the colours of a row of cells lie with the row of points below it:
        // at step 2, point row 3 holds the colours of cell row 2, which starts at sample row 4.
        for (int32_t row = 1; row <= arrays.rows; ++row) {
            const int32_t r = (row - 1) * view.step;
            // One shade more than there are cells, since the colour at the last point of the row
            // is compared as well.
            const std::vector<double> shades = rowShades(view, heightGrid, r, arrays.columns + 1);
            for (int32_t column = 0; column <= arrays.columns; ++column) {
                const CellColour expected =
                    cellColour(colours.cellSample(r, column * view.step), shades[static_cast<size_t>(column)]);
                const float* stored = &arrays.colours[3 * (arrays.firstPointOf(row) + size_t(column))];
                EXPECT_TRUE(stored[0] == expected.r && stored[1] == expected.g && stored[2] == expected.b)
                    << (multidirectional ? "four lights" : "one light") << (lighting < 2 ? "" : ", daylight")
                    << ", cell " << row - 1 << ", " << column;
            }
        }
    }
}

// Starts the first `startable` threads asked for, then runs out of them.
ThreadStarter starterOf(int startable) {
    // Shared, because copying a std::function copies its captures and every copy must draw on the
    // same count. Each call of starterOf begins a new count.
    auto asked = std::make_shared<int>(0);
    return [startable, asked](std::function<void()> work) {
        // With startable 1 the first request sees 0 and gets its thread; the second sees 1 and
        // throws what std::thread itself throws when the system has none left.
        if ((*asked)++ >= startable)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::thread(std::move(work));
    };
}

// Starts threads in which every allocation fails.
std::thread startOutOfMemory(std::function<void()> work) {
    // The guard is made inside the new thread, so that starting the thread, which allocates on the
    // calling one, still succeeds.
    return std::thread([work = std::move(work)] {
        const AllocationsFailHere failing;
        work();
    });
}

// Asks for six threads but grants none, one or three, and expects the bytes of a build on one
// thread, so work meant for a refused thread must still get done. Layout and build each receive
// their own starter and so their own allowance.
TEST_P(ArraysTest, ThreadsThatCannotBeStartedLeaveTheArraysWhole) {
    const FrameWalk walk = frameWalkOf(view);
    const CellArrays one = buildCellArrays(view, cellLayoutOf(view, walk, 1), 1);
    for (int startable : {0, 1, 3}) {
        const CellArrays some = buildCellArrays(view, cellLayoutOf(view, walk, 6, starterOf(startable)), 6,
                                                starterOf(startable));
        SCOPED_TRACE(testing::Message() << startable << " threads started");
        EXPECT_TRUE(sameBytes(some.positions, one.positions));
        EXPECT_TRUE(sameBytes(some.colours, one.colours));
        EXPECT_TRUE(sameBytes(some.runs, one.runs));
        EXPECT_TRUE(sameBytes(some.rowRuns, one.rowRuns));
        EXPECT_TRUE(sameBytes(some.rowBounds, one.rowBounds));
    }
}

// An exception that leaves a thread's function ends the program, so the failure has to be carried
// from the worker to the caller, where it is expected as std::bad_alloc.
TEST_P(ArraysTest, AWorkerOutOfMemoryFailsTheBuildAndLeavesNothingAllocated) {
    const FrameWalk walk = frameWalkOf(view);
    // Taken after the walk, so that whatever the walk holds is in both readings.
    const size_t before = bytesAllocatedNow();
    if (slicesOf(walk.drawnRows, 4) < 2) {
        // One slice, built on the calling thread, where allocations succeed.
        EXPECT_NO_THROW(buildCellArrays(view, cellLayoutOf(view, walk, 4, startOutOfMemory), 4, startOutOfMemory));
    } else {
        EXPECT_THROW(buildCellArrays(view, cellLayoutOf(view, walk, 4, startOutOfMemory), 4, startOutOfMemory),
                     std::bad_alloc);
    }
    // The layout and the arrays are temporaries, gone by the end of the statements above, so the
    // count must return to its start whether the build threw or not.
    EXPECT_EQ(bytesAllocatedNow(), before);
}

// The last argument names each instance after its case, so names must be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Views, ArraysTest,
    testing::Values(ArraysCase{"oneRunAndAPart", 37, 29, 1}, ArraysCase{"step2", 79, 30, 2},
                    ArraysCase{"step3", 100, 31, 3},
                    // 256 points a row, stored with padding; runs fill it exactly.
                    ArraysCase{"paddedRows", 257, 12, 1, 128},
                    ArraysCase{"mirrored", 38, 29, 1, -24},
                    ArraysCase{"invertedRelief", 38, 29, 1, 24, -2},
                    ArraysCase{"smallerHeights", 70, 29, 1, 24, 12, true},
                    // Heights reaching a point past the drawn columns.
                    ArraysCase{"widerHeights", 70, 29, 2, 24, 12, false, false, true},
                    ArraysCase{"oneColumnOfCells", 2, 40, 1}, ArraysCase{"oneRowOfCells", 90, 2, 1},
                    ArraysCase{"pointsWithoutData", 90, 20, 1, 24, 12, false, true},
                    ArraysCase{"pointsWithoutDataStep2", 91, 21, 2, 24, 12, false, true},
                    // Thirds, which no float holds.
                    ArraysCase{"thirds", 40, 9, 1, 3, 7},
                    // Every x infinite, and NaN at the centre column.
                    ArraysCase{"noCellsPerUnit", 40, 9, 1, 0}),
    [](const testing::TestParamInfo<ArraysCase>& info) { return info.param.name; });

// Grown from an empty box by two opposite corners, so a box is made through the same include that
// takes in points.
Bounds boxOf(float x0, float y0, float z0, float x1, float y1, float z1) {
    Bounds box;
    const float lo[3] = {x0, y0, z0}, hi[3] = {x1, y1, z1};
    box.include(lo);
    box.include(hi);
    return box;
}

TEST(CellCacheBuild, AWorkerOutOfMemoryLeavesTheCacheEmptyAndThreadsRefusedLeaveItWhole) {
    // With one thread the failing starter would never be asked and the update would succeed. An
    // unknown count is reported as 0 and skips the test too.
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "the cache builds on one thread here";
    // Enough points for the cache to build on several threads.
    const PixelGrid grid = noisyGrid(300, 300, 7);
    const ReliefView view = startingReliefView(grid, nullptr);
    const size_t before = bytesAllocatedNow();
    {
        // The cache is still alive when the bytes are counted, so it must have let go of
        // everything when the update failed, not when it is destroyed.
        CellCache cells(arrayMemoryBudget, startOutOfMemory);
        EXPECT_FALSE(cells.update(view));
        EXPECT_EQ(cells.bytesHeld(), 0u);
        EXPECT_EQ(bytesAllocatedNow() - before, 0u);
    }
    {
        // Out of memory on the calling thread too, before any slice starts.
        CellCache cells;
        // Starts as true so that the false expected below can only come from update. The result is
        // checked after the inner block, when GoogleTest can allocate again.
        bool updated = true;
        {
            const AllocationsFailHere failing;
            updated = cells.update(view);
        }
        EXPECT_FALSE(updated);
        EXPECT_EQ(cells.bytesHeld(), 0u);
    }
    EXPECT_EQ(bytesAllocatedNow() - before, 0u);
    // Every thread is refused here, yet the update must succeed with the same arrays as a cache
    // that may start them.
    CellCache refused(arrayMemoryBudget, starterOf(0));
    CellCache started;
    ASSERT_TRUE(refused.update(view));
    ASSERT_TRUE(started.update(view));
    EXPECT_TRUE(sameBytes(refused.arrays().positions, started.arrays().positions));
    EXPECT_TRUE(sameBytes(refused.arrays().runs, started.arrays().runs));
}

TEST(CellCacheBuild, OnWorkersTheArraysTakenInAreThoseOfTheSourceAskedForLast) {
    // More points than are built in place.
    const PixelGrid grid = noisyGrid(600, 520, 4);
    const ReliefView base = startingReliefView(grid, nullptr);
    CellCache cells(Rebuild::OnWorkers);
    ASSERT_TRUE(cells.update(base));
    // A copy, because later updates replace the arrays of the cache.
    const std::vector<float> first(cells.arrays().positions.begin(), cells.arrays().positions.end());
    // Each change stops the build before it, done or not.
    ReliefView view = base;
    for (int change = 0; change < 4; ++change) {
        view.centerX -= 1;
        // Succeeds while the new arrays are still being made: the cache goes on offering those of
        // the first view, as the next line checks.
        EXPECT_TRUE(cells.update(view));
        EXPECT_TRUE(sameBytes(cells.arrays().positions, first));
    }
    while (cells.building()) cells.update(view);
    CellCache fresh;
    ASSERT_TRUE(fresh.update(view));
    EXPECT_TRUE(sameBytes(cells.arrays().positions, fresh.arrays().positions));
    EXPECT_TRUE(sameBytes(cells.arrays().colours, fresh.arrays().colours));
    // Five sources were asked for, yet the count is 1: neither the first update nor the builds
    // that were stopped add to it.
    EXPECT_EQ(cells.buildsTaken(), 1u);
}

TEST(ViewVolumeTest, KeepsEveryBoxThatCanTouchTheVolumeAndNoOtherFarFromIt) {
    const glm::dmat3 none(1.0);
    const glm::dmat3 diagonal = rotationAbout(45, {0, 0, 1});
    // The right-hand turn applies first. The rows then lie across the direction (-0.5, 0.43,
    // 0.75), along which the volume reaches 0.5 + 0.43 + 0.75 = 1.68, so the row at 0.5 crosses it
    // and the one at 1.9 does not.
    const glm::dmat3 tilted = rotationAbout(60, {1, 0, 0}) * rotationAbout(30, {0, 0, 1});
    const float kInf = Bounds::kNone;
    struct Case {
        const char* name;
        Bounds box;
        glm::dmat3 turn;
        bool seen;
    };
    // Boxes are given as they lie before the turn. The volume runs from -1 to 1 on each axis and
    // includes its faces, so a box starting at x = 1 is kept and one starting at 1.001 is not. For
    // the diagonal rows the limit is 1.4142, between 1.41 and 1.42.
    const Case cases[] = {
        {"inside", boxOf(-0.1f, -0.1f, -0.1f, 0.1f, 0.1f, 0.1f), none, true},
        {"around it", boxOf(-5, -5, -5, 5, 5, 5), none, true},
        {"touching the right face", boxOf(1, 0, 0, 2, 0.5f, 0), none, true},
        {"touching the far face", boxOf(0, 0, -3, 0, 0, -1), none, true},
        {"touching a corner only", boxOf(1, 1, 1, 2, 2, 2), none, true},
        {"a hair beyond the right face", boxOf(1.001f, 0, 0, 2, 0, 0), none, false},
        {"beyond the near face", boxOf(-1, -1, 1.01f, 1, 1, 4), none, false},
        {"left of the volume", boxOf(-9, -1, -1, -1.01f, 1, 1), none, false},
        // A row along the window's diagonal, its middle at distance d from
        // the centre across the diagonal; the volume reaches sqrt(2).
        {"row across a corner", boxOf(-5, 1.41f, -0.01f, 5, 1.411f, 0.01f), diagonal, true},
        {"row just past a corner", boxOf(-5, 1.42f, -0.01f, 5, 1.43f, 0.01f), diagonal, false},
        {"tilted row crossing", boxOf(-40, 0.5f, 0, 40, 0.51f, 0.2f), tilted, true},
        {"tilted row far out", boxOf(-40, 1.9f, 0, 40, 1.91f, 0.2f), tilted, false},
        {"empty", Bounds{}, none, false},
        {"unbounded", boxOf(kInf, 0, 0, 0, 0, 0), none, true},
    };
    for (const Case& c : cases) EXPECT_EQ(mayReachViewVolume(c.box, c.turn), c.seen) << c.name;
}

}  // namespace
