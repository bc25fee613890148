/*
 * Builds printable solids from small elevation grids, writes them as STL, reads the files back and
 * holds them against a solid worked out separately from the same grid. expectedSolid finds the
 * cells that belong to the solid and the scale, and expectedPoint then places lattice points in
 * millimetres. The parameterised test compares unsimplified solids point by point, the later ones
 * measure how far a simplified top strays from the heights. simplifiedTop is also tested directly,
 * without a file, and the last test covers a write that is told to stop.
 */
#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/workers/relief_solid.h"
#include "app/controls/startup.h"
#include "solid/simplified_top.h"
#include "support/fixtures.h"
#include "support/stl_mesh.h"

namespace {

// Marks a point without data. NaN compares unequal even to itself, so holes have to be found with
// std::isnan.
constexpr double kNoData = std::numeric_limits<double>::quiet_NaN();

using HeightRule = double (*)(int32_t i, int32_t j);

// Counted in cells of the step, not in grid points: at step 2 the cell in row 1 has its corners on
// grid rows 2 and 4.
struct Cell {
    int32_t r, c;
};

struct SolidCase {
    const char* name;
    int32_t width, height, step;
    HeightRule heightAt;
    // Cells the printed solid leaves out although their corners have heights.
    std::vector<Cell> leftOut;
    // A smaller divisor gives taller relief, 4 making heights four times those of 16, and a
    // negative one turns the relief inside out.
    double heightDivisor = 16;
};

// An elevation grid (fine heights on the 0..255 scale, NaN where there is no
// data) whose point (row i, column j) has heightAt(i, j).
PixelGrid elevationGrid(int32_t width, int32_t height, HeightRule heightAt) {
    PixelGrid grid = makePixelGrid(width, height);
    grid.fineHeights.resize(grid.samples.size());
    for (int32_t i = 0; i < height; ++i)
        for (int32_t j = 0; j < width; ++j) grid.fineHeights[grid.indexOf(i, j)] = static_cast<float>(heightAt(i, j));
    return grid;
}

// The name is the same on each call, so a second solid in the same folder replaces the first,
// which must have been read by then. The file is closed before the path is returned because
// buffered data may not be on disk until then.
std::string writtenStl(const TempDir& dir, const SolidPlan& plan, SolidFigures& figures) {
    const std::string path = dir.path("solid.stl");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::string reason;
    EXPECT_TRUE(writeSolidStl(plan, file, figures, reason)) << reason;
    std::fclose(file);
    return path;
}

// The solid as documented, worked out from the grid alone: the cells of the
// step whose four corners have heights, x and y by the cell, heights over
// 255 divided by the height divisor (up where white stands), scaled so that
// the longer side of the cells' bounding box is the width, base under the
// lowest point.
double upOf(const PixelGrid& grid, const SolidCase& c, int32_t row, int32_t column) {
    // Row and column count in steps. A height of 255 becomes 0 and lower ones negative: 127 gives
    // (127 - 255) / 16 = -8. NaN stays NaN.
    return (grid.heightAt(row * c.step, column * c.step) - 255) / c.heightDivisor;
}

// kept covers all the cells of the grid, while rows and columns measure only the box around the
// kept ones, starting at firstRow and firstColumn. lowest and highest are still in samples, before
// mmPerSample is applied.
struct ExpectedSolid {
    std::vector<std::vector<bool>> kept;
    double mmPerSample = 0, lowest = 0, highest = 0;
    int32_t firstRow = 0, firstColumn = 0, rows = 0, columns = 0;
};

// Goes once over the cells, keeping the box and the height range up to date as it finds kept ones,
// and takes the scale from the box at the end. At least one cell must be kept, or the box has no
// size to scale by.
ExpectedSolid expectedSolid(const PixelGrid& grid, const SolidCase& c, const SolidOptions& options) {
    ExpectedSolid e;
    // There is one cell fewer than points, and whole division drops a remainder at the far side:
    // 11 columns at step 3 give 3 cells over columns 0 to 9, and column 10 is unused.
    const int32_t s = c.step, cellRows = (grid.height - 1) / s, cellColumns = (grid.width - 1) / s;
    e.kept.assign(static_cast<size_t>(cellRows), std::vector<bool>(static_cast<size_t>(cellColumns), false));
    int32_t lastRow = -1, lastColumn = -1;
    // The box starts inverted, first past the end and last at -1, so the first kept cell sets both
    // sides.
    e.firstRow = cellRows;
    e.firstColumn = cellColumns;
    bool any = false;
    for (int32_t r = 0; r < cellRows; ++r)
        for (int32_t q = 0; q < cellColumns; ++q) {
            bool kept = true;
            for (int32_t di : {0, 1})
                for (int32_t dj : {0, 1}) kept = kept && !std::isnan(grid.heightAt((r + di) * s, (q + dj) * s));
            // Done before the box, the scale and the height range are updated, so a cell left out
            // affects none of them.
            for (const Cell& out : c.leftOut) kept = kept && !(out.r == r && out.c == q);
            e.kept[static_cast<size_t>(r)][static_cast<size_t>(q)] = kept;
            if (!kept) continue;
            e.firstRow = std::min(e.firstRow, r);
            e.firstColumn = std::min(e.firstColumn, q);
            lastRow = std::max(lastRow, r);
            lastColumn = std::max(lastColumn, q);
            for (int32_t di : {0, 1})
                for (int32_t dj : {0, 1}) {
                    const double h = upOf(grid, c, r + di, q + dj);
                    // The first height is taken as it is. Starting from the initial 0 would be
                    // wrong, since with a positive divisor the heights here are mostly below it.
                    e.lowest = any ? std::min(e.lowest, h) : h;
                    e.highest = any ? std::max(e.highest, h) : h;
                    any = true;
                }
        }
    e.rows = lastRow - e.firstRow + 1;
    e.columns = lastColumn - e.firstColumn + 1;
    // The longer side sets the scale. A 9 x 7 grid at step 2 has 4 x 3 cells, so 80 mm over 8
    // samples is 10 mm a sample.
    e.mmPerSample = options.widthMm / (std::max(e.rows, e.columns) * s);
    return e;
}

std::array<double, 3> expectedPoint(const PixelGrid& grid, const SolidCase& c, const SolidOptions& options,
                                    const ExpectedSolid& e, int32_t row, int32_t column) {
    // One scale serves all three axes, which keeps the relief's proportions. The lowest point
    // lands exactly baseMm above the bottom at z = 0.
    return {(column - e.firstColumn) * c.step * e.mmPerSample, (row - e.firstRow) * c.step * e.mmPerSample,
            options.baseMm + (upOf(grid, c, row, column) - e.lowest) * e.mmPerSample};
}

// GoogleTest finds this through the argument's type and prints the name instead of the bytes of
// the struct.
void PrintTo(const SolidCase& c, std::ostream* out) { *out << c.name; }

class ReliefSolidTest : public testing::TestWithParam<SolidCase> {};

TEST_P(ReliefSolidTest, IsTheClosedOutwardSolidOfTheDrawnCells) {
    const SolidCase& c = GetParam();
    const PixelGrid grid = elevationGrid(c.width, c.height, c.heightAt);
    ViewState view = startingView(grid, nullptr, "dem.tif");
    // The expected solid is worked out with the case's step and divisor, so they must replace the
    // starting view's before planning.
    view.step = c.step;
    view.heightDivisor = c.heightDivisor;
    // With an error of 0 the top keeps all its points, which the comparison of point sets below
    // relies on.
    const SolidOptions options{80, 1.5, 0};
    SolidPlan plan;
    std::string reason;
    ASSERT_TRUE(planReliefSolid(view, options, plan, reason)) << reason;
    TempDir dir;
    SolidFigures figures;
    const StlMesh mesh = readStl(writtenStl(dir, plan, figures));
    EXPECT_EQ(figures.triangles, mesh.facets.size());
    EXPECT_EQ(closedSurfaceProblem(mesh), "");

    const ExpectedSolid e = expectedSolid(grid, c, options);
    double volume = 0;
    // Neighbouring cells compute a shared corner from the same row and column, so the values are
    // identical and the set holds it once.
    std::set<std::array<double, 3>> wantTop;
    for (int32_t r = 0; r < static_cast<int32_t>(e.kept.size()); ++r)
        for (int32_t q = 0; q < static_cast<int32_t>(e.kept[0].size()); ++q) {
            if (!e.kept[static_cast<size_t>(r)][static_cast<size_t>(q)]) continue;
            const auto z = [&](int32_t dr, int32_t dq) { return expectedPoint(grid, c, options, e, r + dr, q + dq)[2]; };
            // Split from C (one column on) to B (one row on), as drawn.
            const double area = std::pow(c.step * e.mmPerSample, 2);
            // Each half cell is a prism, its plan area times the mean of its three corner heights.
            // The diagonal matters: with heights 0, 0, 0 and 3 at the far corner this split
            // averages 0.5, the other one 1.
            volume += area / 2 * ((z(0, 1) + z(0, 0) + z(1, 0)) / 3 + (z(0, 1) + z(1, 1) + z(1, 0)) / 3);
            for (int32_t dr : {0, 1})
                for (int32_t dq : {0, 1}) wantTop.insert(expectedPoint(grid, c, options, e, r + dr, q + dq));
        }
    // The sign counts too: facets turned inward would give a negative volume and fail here.
    EXPECT_NEAR(signedVolume(mesh), volume, 1e-5 * volume);

    std::set<std::array<float, 3>> gotTop;
    // The bottom lies at z = 0 and the top at 1.5 mm or higher, so z > 0 picks the top's points.
    // Walls end in the same points and add no others.
    for (const StlFacet& facet : mesh.facets)
        for (const auto& corner : facet.corners)
            if (corner[2] > 0) gotTop.insert(corner);
    // The loop below walks both sets side by side and would run past the end of wantTop if sizes
    // differed, so this check has to stop the test. Both are sorted by x, then y, then z, which
    // pairs matching points.
    ASSERT_EQ(gotTop.size(), wantTop.size());
    auto want = wantTop.begin();
    for (const auto& got : gotTop) {
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], (*want)[k], 1e-4) << "coordinate " << k;
        ++want;
    }

    const Bounds bounds = boundsOf(mesh);
    // For TwoByTwo the heights run from 10 to 140, which is 130 / 16 = 8.125 samples. At 80 mm a
    // sample that is 650 mm, and 651.5 mm with the base.
    const double height = options.baseMm + (e.highest - e.lowest) * e.mmPerSample;
    const std::array<double, 3> size = {e.columns * c.step * e.mmPerSample, e.rows * c.step * e.mmPerSample, height};
    EXPECT_DOUBLE_EQ(std::max(size[0], size[1]), options.widthMm);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(bounds.low[k], 0, 1e-6);
        EXPECT_NEAR(bounds.high[k], size[k], 1e-4);
    }
    // The figures handed back to the caller must agree with the size of the mesh in the file.
    EXPECT_NEAR(figures.widthMm, size[0], 1e-4);
    EXPECT_NEAR(figures.depthMm, size[1], 1e-4);
    EXPECT_NEAR(figures.heightMm, size[2], 1e-4);
}

// Stays between 68 and 188, inside the 0 to 255 scale, and is curved both ways, so a swap of rows
// and columns or a wrong diagonal shows.
double rolling(int32_t i, int32_t j) { return 128 + 60 * std::sin(i * 0.7) * std::cos(j * 0.5); }

// A missing point removes the cells around it, four in the middle and two on a border.
// TwoHolesSideBySide leaves a strip one cell wide between its holes, and StepTwoWithAHole puts the
// hole on a point that step 2 does visit.
const SolidCase kSolidCases[] = {
    {"TwoByTwo", 2, 2, 1, [](int32_t i, int32_t j) { return 10.0 + 40 * i + 90 * j; }, {}},
    {"ThreeByFive", 3, 5, 1, rolling, {}},
    {"Ridge", 7, 5, 1, [](int32_t, int32_t j) { return 255.0 - 40 * std::abs(j - 3); }, {}},
    {"Pit", 6, 6, 1, [](int32_t i, int32_t j) { return i == 3 && j == 2 ? 0.0 : 200.0; }, {}},
    {"HoleInTheMiddle", 7, 7, 1, [](int32_t i, int32_t j) { return i == 3 && j == 3 ? kNoData : rolling(i, j); }, {}},
    {"HoleOnTheBorder", 6, 5, 1, [](int32_t i, int32_t j) { return i == 0 && j == 2 ? kNoData : rolling(i, j); }, {}},
    {"TwoHolesSideBySide", 8, 5, 1,
     [](int32_t i, int32_t j) { return i == 2 && (j == 2 || j == 5) ? kNoData : rolling(i, j); }, {}},
    {"OneCellWithData", 5, 4, 1,
     [](int32_t i, int32_t j) { return i >= 1 && i <= 2 && j >= 2 && j <= 3 ? rolling(i, j) : kNoData; }, {}},
    // The two cells meeting at their corner (1, 1) would share a wall edge:
    // the higher one is left out.
    {"CellsMeetingAtACorner", 3, 3, 1,
     [](int32_t i, int32_t j) { return (i == 0 && j == 2) || (i == 2 && j == 0) ? kNoData : rolling(i, j); }, {{1, 1}}},
    {"StepTwoOverOddSizes", 9, 7, 2, rolling, {}},
    {"StepThreeOverOddSizes", 11, 8, 3, rolling, {}},
    {"StepTwoWithAHole", 9, 9, 2, [](int32_t i, int32_t j) { return i == 4 && j == 4 ? kNoData : rolling(i, j); }, {}},
    {"MoreRelief", 5, 4, 1, rolling, {}, 4},
    {"InsideOut", 5, 4, 1, rolling, {}, -8},
};

// The case name becomes part of the test's name, so it must be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Grids, ReliefSolidTest, testing::ValuesIn(kSolidCases),
                         [](const testing::TestParamInfo<SolidCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The top's height at (x, y): the facet facing up that holds the point,
// read at it.
double topHeightAt(const std::vector<StlFacet>& top, double x, double y) {
    // Solves for the weights u and v of the second and third corners in plan; the point is inside
    // when neither is negative and their sum is at most 1. The first facet that fits is used, so
    // the list must hold facets of the top only: the bottom lies under the same points.
    for (const StlFacet& facet : top) {
        const auto& p = facet.corners;
        const double det = (double{p[1][0]} - p[0][0]) * (double{p[2][1]} - p[0][1]) -
                           (double{p[2][0]} - p[0][0]) * (double{p[1][1]} - p[0][1]);
        const double u = ((x - p[0][0]) * (double{p[2][1]} - p[0][1]) - (double{p[2][0]} - p[0][0]) * (y - p[0][1])) / det;
        const double v = ((double{p[1][0]} - p[0][0]) * (y - p[0][1]) - (x - p[0][0]) * (double{p[1][1]} - p[0][1])) / det;
        // Corners read from the file are rounded to float, so a point on a shared edge could fall
        // just outside both facets without this slack.
        constexpr double kSlack = 1e-7;
        if (u >= -kSlack && v >= -kSlack && u + v <= 1 + kSlack)
            return p[0][2] + u * (double{p[1][2]} - p[0][2]) + v * (double{p[2][2]} - p[0][2]);
    }
    ADD_FAILURE() << "no facet over " << x << ", " << y;
    return 0;
}

TEST(ReliefSolidSimplification, KeepsEveryPointWithinTheErrorWithFewerTrianglesAsItGrows) {
    // Rolling ground with a rough patch and a hole, for the network to keep
    // dense in places and thin out elsewhere.
    const SolidCase c{"Rough", 41, 34, 1, [](int32_t i, int32_t j) {
                          if (i == 20 && j == 9) return kNoData;
                          // One column adds 78.233 radians, about 2.8 beyond twelve whole turns,
                          // so neighbouring columns nearly alternate in sign. Large triangles
                          // cannot cover that within a small error.
                          const double rough = i > 22 && j > 25 ? 25.0 * std::sin(i * 12.9898 + j * 78.233) : 0;
                          return rolling(i, j) + rough;
                      },
                      {}};
    const PixelGrid grid = elevationGrid(c.width, c.height, c.heightAt);
    // The view is used unchanged, so the step of 1 and the divisor of 16 in c have to match what a
    // starting view has for this grid.
    const ViewState view = startingView(grid, nullptr, "dem.tif");
    TempDir dir;
    // In one tile, and in tiles of 8 x 8 cells that must meet without a crack.
    for (int32_t largestTile : {kLargestTile, 8}) {
        SCOPED_TRACE(largestTile);
        // Starts at the maximum for each tile size so that the first count passes. After that each
        // larger error must give strictly fewer triangles, which needs the errors in rising order.
        uint64_t lastCount = std::numeric_limits<uint64_t>::max();
        for (double maxError : {0.0, 0.02, 0.1, 0.5, 2.0, 8.0}) {
            const SolidOptions options{80, 1.5, maxError};
            SolidPlan plan;
            std::string reason;
            ASSERT_TRUE(planReliefSolid(view, options, plan, reason)) << reason;
            plan.largestTile = largestTile;
            SolidFigures figures;
            const StlMesh mesh = readStl(writtenStl(dir, plan, figures));
            EXPECT_EQ(closedSurfaceProblem(mesh), "") << maxError;
            EXPECT_GT(signedVolume(mesh), 0);
            EXPECT_LT(figures.triangles, lastCount) << maxError;
            lastCount = figures.triangles;

            std::vector<StlFacet> top;
            // Walls have a normal with z near 0 and the bottom points down, so this leaves the
            // facets of the top.
            for (const StlFacet& facet : mesh.facets)
                if (facet.normal[2] > 0.01) top.push_back(facet);
            const ExpectedSolid e = expectedSolid(grid, c, options);
            std::set<std::array<float, 3>> topPoints;
            for (const StlFacet& facet : top) topPoints.insert(facet.corners.begin(), facet.corners.end());
            double largest = 0;
            size_t samplesAsPoints = 0, samples = 0;
            for (int32_t r = 0; r < c.height; ++r)
                for (int32_t q = 0; q < c.width; ++q) {
                    // A point belongs to up to four cells and counts if one of them is kept. The
                    // hole at (20, 9) touches none, and it has neither a facet over it nor a
                    // height to compare.
                    bool touched = false;
                    for (int32_t dr : {-1, 0})
                        for (int32_t dq : {-1, 0})
                            if (r + dr >= 0 && q + dq >= 0 && r + dr < c.height - 1 && q + dq < c.width - 1)
                                touched = touched || e.kept[static_cast<size_t>(r + dr)][static_cast<size_t>(q + dq)];
                    if (!touched) continue;
                    const std::array<double, 3> want = expectedPoint(grid, c, options, e, r, q);
                    largest = std::max(largest, std::abs(topHeightAt(top, want[0], want[1]) - want[2]));
                    ++samples;
                    for (const auto& point : topPoints)
                        if (std::abs(point[0] - want[0]) < 1e-4 && std::abs(point[1] - want[1]) < 1e-4 &&
                            std::abs(point[2] - want[2]) < 1e-4) {
                            ++samplesAsPoints;
                            break;
                        }
                }
            // The distance is in millimetres of the print, as maxError is. At 0 a little is
            // allowed for the rounding of coordinates to float in the file.
            EXPECT_LE(largest, maxError == 0 ? 1e-5 : maxError) << maxError;
            if (maxError == 0) {
                EXPECT_EQ(samplesAsPoints, samples);
            }
        }
    }
}

}  // namespace

namespace {

// Asked to stop, whole or simplified, a write ends without finishing the
// file: the caller then removes it.
// The network's height at a lattice point: from the plane of the triangle
// that holds it (on a side, either of the two). NaN where none does.
double networkHeightAt(const HeightField& field, const std::vector<TopTriangle>& top, int32_t row, int32_t column) {
    for (const TopTriangle& t : top) {
        // Everything is taken relative to corner a. The coordinates are small whole numbers, so
        // the products below are exact, and a point on a side that meets a gets a weight of
        // exactly 0.
        const double ax = t.a.column, ay = t.a.row, bx = t.b.column - ax, by = t.b.row - ay, cx = t.c.column - ax,
                     cy = t.c.row - ay, px = column - ax, py = row - ay;
        const double det = bx * cy - by * cx;
        // Both are quotients by det, so the sign cancels and the triangle may run either way
        // round.
        const double u = (px * cy - py * cx) / det, v = (bx * py - by * px) / det;
        if (u < 0 || v < 0 || u + v > 1) continue;
        const double h = field.heightAt(t.a.row, t.a.column);
        return h + u * (field.heightAt(t.b.row, t.b.column) - h) + v * (field.heightAt(t.c.row, t.c.column) - h);
    }
    return std::nan("");
}

// Fields whose sides are powers of two, in one tile and in tiles of 8 cells,
// flat but for a bump halfway along each border: the bound holds along
// every edge, the back and the right as well as the front and the left.
TEST(SimplifiedTop, HoldsEveryPointWithinTheErrorOnPowerOfTwoFieldsWithABumpOnEachBorder) {
    // Sizes are in points, one more than the cells: 33 points span 32 cells, and 9 points just
    // fill one tile of 8.
    const struct {
        int32_t columns, rows;
    } sizes[] = {{33, 33}, {17, 33}, {65, 9}, {9, 9}};
    for (const auto& size : sizes)
        for (int32_t largestTile : {kLargestTile, 8})
            for (double maxError : {0.0, 0.5, 3.0}) {
                SCOPED_TRACE(testing::Message() << size.columns << " x " << size.rows << " points, tiles of "
                                                << largestTile << ", error " << maxError);
                HeightField field;
                field.columns = size.columns;
                field.rows = size.rows;
                field.heights.assign(static_cast<size_t>(size.columns) * static_cast<size_t>(size.rows), 0);
                field.keptCells.assign(static_cast<size_t>(field.cellColumns()) * static_cast<size_t>(field.cellRows()),
                                       1);
                const int32_t midRow = size.rows / 2, midColumn = size.columns / 2;
                // The bumps are 10 high on ground at 0, well above the largest error of 3, so the
                // network cannot pass over one as if the border were flat.
                for (const LatticePoint bump : {LatticePoint{0, midColumn}, LatticePoint{size.rows - 1, midColumn},
                                                LatticePoint{midRow, 0}, LatticePoint{midRow, size.columns - 1}})
                    field.heights[field.pointIndex(bump.row, bump.column)] = 10;
                const std::vector<TopTriangle> top = simplifiedTop(field, maxError, largestTile);
                double largest = 0;
                for (int32_t r = 0; r < size.rows; ++r)
                    for (int32_t c = 0; c < size.columns; ++c) {
                        const double off = std::abs(networkHeightAt(field, top, r, c) - field.heightAt(r, c));
                        // NaN means that no triangle holds the point. std::max would drop it and
                        // hide the gap, so it becomes infinity, which stays the largest to the
                        // end.
                        largest = std::isnan(off) ? std::numeric_limits<double>::infinity() : std::max(largest, off);
                    }
                EXPECT_LE(largest, maxError);
            }
}

TEST(ReliefSolidWrite, EndsWhenAskedToStop) {
    const PixelGrid grid = elevationGrid(30, 20, rolling);
    const ViewState view = startingView(grid, nullptr, "dem.tif");
    TempDir dir;
    // Error 0 writes the top whole and 0.1 simplifies it, and both ways have to heed the flag.
    for (double maxError : {0.0, 0.1}) {
        SolidPlan plan;
        std::string reason;
        ASSERT_TRUE(planReliefSolid(view, SolidOptions{80, 1.5, maxError}, plan, reason)) << reason;
        plan.largestTile = 8;
        std::FILE* file = std::fopen(dir.path("stopped.stl").c_str(), "wb");
        // Set before the write begins, so the outcome does not depend on timing.
        const std::atomic<bool> stop{true};
        SolidFigures figures;
        EXPECT_FALSE(writeSolidStl(plan, file, figures, reason, &stop)) << maxError;
        EXPECT_EQ(reason, "stopped");
        // The writer leaves the file open even when stopped; closing it stays with the caller.
        std::fclose(file);
    }
}

}  // namespace
