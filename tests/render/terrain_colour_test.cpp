// Colours by height and the light that can be turned.
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "terrain/colour_ramp.h"
#include "render/cell_arrays.h"
#include "render/cell_geometry.h"
#include "render/cell_layout.h"
#include "render/light.h"
#include "render/relief_view.h"
#include "support/fixtures.h"

namespace {

const double kHalfRoot = std::sqrt(0.5);

TEST(Light, StartsWhereShadingAlwaysPointedAndComesBackAfterAFullTurn) {
    const glm::dvec3 always{-0.5, 0.5, -kHalfRoot};
    // The vector comes from azimuth 315 and altitude 45: x = cos 45 x sin 315 = -0.5, y = cos 45 x
    // cos 315 = 0.5, z = -sin 45. The comparison is exact, so rigOf may not leave rounding from
    // the trigonometry.
    EXPECT_EQ(rigOf(Light{}).towards[0], always);
    Light light;
    // 24 steps of 15 degrees make 360, so the azimuth must wrap and land on 315 again, both ways
    // round.
    for (int k = 0; k < 24; ++k) light.azimuth = turnedAzimuth(light.azimuth, 15);
    EXPECT_EQ(light.azimuth, 315);
    EXPECT_EQ(rigOf(light).towards[0], always);
    for (int k = 0; k < 24; ++k) light.azimuth = turnedAzimuth(light.azimuth, -15);
    EXPECT_EQ(light.azimuth, 315);
    // 45 + 50 = 95 is held at 90, and 5 - 5 = 0 is held at 5.
    EXPECT_EQ(raisedAltitude(45, 50), 90);
    EXPECT_EQ(raisedAltitude(10, -5), 5);
    EXPECT_EQ(raisedAltitude(5, -5), 5);
}

TEST(Light, ShadesSlopesByWhereItStands) {
    // f = 3/8 + 5/8 max(0, cos i) / cos 45.
    const double facing = 0.375 + 0.625 / kHalfRoot;
    const glm::dvec3 flat{0, 0, -1}, east{1, 0, -1}, northWest{-0.5, 0.5, -kHalfRoot};
    // Flat ground at altitude 30 has cos i = sin 30 = 0.5, giving 0.375 + 0.4419 = 0.8169. The
    // east slope lit from the north has the same cos i. Lit from the west it is edge on to the
    // light and keeps just the 0.375.
    const struct {
        const char* name;
        glm::dvec3 normal;
        Light light;
        double shade;
    } cases[] = {
        {"flat at 45", flat, {200, 45, false}, 1},
        {"flat from above", flat, {0, 90, false}, facing},
        {"flat at 30", flat, {0, 30, false}, 0.375 + 0.625 * 0.5 / kHalfRoot},
        {"east slope, light from the east", east, {90, 45, false}, facing},
        {"east slope, light from the west", east, {270, 45, false}, 0.375},
        {"east slope, light from the north", east, {0, 45, false}, 0.375 + 0.625 * 0.5 / kHalfRoot},
        {"north-west slope, starting light", northWest, {}, facing},
        {"flat, four lights", flat, {315, 45, true}, 1},
    };
    for (const auto& c : cases) EXPECT_NEAR(shadeOfNormal(c.normal, rigOf(c.light)), c.shade, 1e-12) << c.name;
}

// A row of normals, long enough to be shaded in several pieces, with some
// that have no direction among them, each shaded as it is alone.
TEST(Light, ShadesARowOfNormalsAsEachAlone) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> x, y, z;
    for (int k = 0; k < 700; ++k) {
        const double turn = 0.37 * k;
        glm::dvec3 normal{std::sin(turn) * (k % 5), std::cos(turn) * (k % 3), -1.0 + (k % 7 == 0 ? 2 : 0)};
        // Order matters where k meets several conditions: k = 0 meets them all and ends as (0, 0,
        // -2). The zero, NaN and infinite normals survive at 101, 103 and 107.
        if (k % 101 == 0) normal = {0, 0, 0};
        if (k % 103 == 0) normal.x = nan;
        if (k % 107 == 0) normal.z = -std::numeric_limits<double>::infinity();
        if (k % 11 == 0) normal = {0, 0, -2};
        x.push_back(normal.x), y.push_back(normal.y), z.push_back(normal.z);
    }
    for (const Light light : {Light{}, Light{135, 20, false}, Light{315, 45, true}, Light{10, 90, true}}) {
        const LightRig rig = rigOf(light);
        // No shade is negative, so a -1 left in place shows an element that was not written.
        std::vector<double> shades(x.size(), -1);
        shadeNormals(x.data(), y.data(), z.data(), x.size(), rig, shades.data());
        for (size_t k = 0; k < x.size(); ++k) {
            const double alone = shadeOfNormal({x[k], y[k], z[k]}, rig);
            // Compared with == instead of a tolerance: shading in pieces must not change even the
            // last bit, and a NaN on either side fails.
            EXPECT_TRUE(shades[k] == alone) << "normal " << k << " under " << light.azimuth << ", " << light.altitude
                                            << (light.multidirectional ? ", four lights" : "") << ": "
                                            << shades[k] << " against " << alone;
        }
    }
}

// A ridge whose crest runs from south-west to north-east along the
// diagonal, each side sloping 45 degrees at cellsPerUnit 1 and
// heightDivisor 1: one side faces north-west, the other south-east.
PixelGrid diagonalRidge() {
    return gridOf(41, 41, [](int32_t i, int32_t j) {
        // The far corners lie 40 off the diagonal and get 255 - 160 = 95, so the byte never wraps.
        const auto h = static_cast<uint8_t>(255 - 4 * std::abs(i - j));
        return makeSample(h, h, h);
    });
}

TEST(Light, FourLightsShowBothSidesOfARidgeAcrossTheLight) {
    const PixelGrid grid = diagonalRidge();
    ReliefView view = startingReliefView(grid, nullptr);
    view.cellsPerUnit = 1;
    view.heightDivisor = 4.0 * std::sqrt(0.5);
    view.shaded = true;
    const auto sideShades = [&](bool multidirectional) {
        view.light.multidirectional = multidirectional;
        // Cells wholly on one side: row 30, columns 5..20 (north-west) and
        // row 10, columns 20..35 (south-east).
        const std::vector<double> northWest = rowShades(view, grid, 30, 21);
        const std::vector<double> southEast = rowShades(view, grid, 10, 36);
        // Each side is a plane, so its cells share one normal and one shade can stand for the
        // side. The crest crosses row 30 at column 30 and row 10 at column 10, clear of the cells
        // compared.
        for (int k = 6; k < 20; ++k) EXPECT_NEAR(northWest[k], northWest[5], 1e-12);
        for (int k = 21; k < 35; ++k) EXPECT_NEAR(southEast[k], southEast[20], 1e-12);
        return std::pair{northWest[5], southEast[20]};
    };
    const auto [litOne, darkOne] = sideShades(false);
    const auto [litFour, darkFour] = sideShades(true);
    EXPECT_GT(litOne, darkOne);
    EXPECT_LT(std::abs(litFour - darkFour), std::abs(litOne - darkOne) / 2);
    // The single light from the north-west leaves the south-east side at the bare 0.375.
    EXPECT_GT(darkFour, darkOne);
}

// Lays out and fills the arrays straight from the view, so colours can be read without drawing a
// frame.
CellArrays arraysOf(const ReliefView& view) {
    return buildCellArrays(view, cellLayoutOf(view, frameWalkOf(view), 1), 1);
}

// A parse error fails the test with the parser's reason, but the test runs on with whatever the
// ramp holds then.
ColourRamp rampOf(const std::string& text) {
    ColourRamp ramp;
    std::string error;
    EXPECT_TRUE(parseColourFile(text, ramp, error)) << error;
    return ramp;
}

// The colour the arrays hold for the cell whose corner A is point (row,
// column) of the arrays: its corner B carries it.
CellColour arrayColour(const CellArrays& arrays, int32_t row, int32_t column) {
    // Three floats per point, and B lies one row on from A in the same column: cell (0, 1) reads
    // point 1 of row 1.
    const float* c = &arrays.colours[3 * (arrays.firstPointOf(row + 1) + size_t(column))];
    return {c[0], c[1], c[2]};
}

void expectColour(const CellColour& got, double r, double g, double b) {
    EXPECT_EQ(got.r, static_cast<float>(r / 255));
    EXPECT_EQ(got.g, static_cast<float>(g / 255));
    EXPECT_EQ(got.b, static_cast<float>(b / 255));
}

TEST(RampColours, ComeFromTheHeightsAndTheShadeMultipliesThem) {
    // A picture flat over columns 0 and 1 and down to H 191 at column 2:
    // its heights are its levels.
    const PixelGrid grid = gridOf(3, 3, [](int32_t, int32_t j) {
        const uint8_t h = j < 2 ? 255 : 191;
        return makeSample(h, h, h);
    });
    // Both heights, 191 and 255, fall on entries of the ramp, so no blending enters the expected
    // colours.
    const ColourRamp ramp = rampOf("0 0 0 0\n191 100 50 10\n255 200 100 20\n");
    ReliefView view = startingReliefView(grid, nullptr);
    view.cellsPerUnit = 1;
    view.heightDivisor = 32;
    // The view holds a pointer, so the ramp has to outlive its use there.
    view.ramp = &ramp;
    const CellArrays plain = arraysOf(view);
    expectColour(arrayColour(plain, 0, 0), 200, 100, 20);
    expectColour(arrayColour(plain, 0, 1), 200, 100, 20);
    // Cell (0, 1) slopes 45 degrees east: N = (2, 0, -2), f = 0.50444...
    view.shaded = true;
    view.heightDivisor = 64;
    const double f = 0.5044417382415922;
    const CellArrays shaded = arraysOf(view);
    expectColour(arrayColour(shaded, 0, 0), 200, 100, 20);
    expectColour(arrayColour(shaded, 0, 1), 200 * f, 100 * f, 20 * f);
    // A brightening shade is clamped at 255.
    view.light.azimuth = 90;
    // The light now shines straight at the slope: 200 x 1.2589 = 251.8 still fits. With the white
    // ramp 250 x 1.2589 = 314.7 does not, and 255 results.
    const double facing = 0.375 + 0.625 / kHalfRoot;
    const CellArrays lit = arraysOf(view);
    expectColour(arrayColour(lit, 0, 1), 200 * facing, 100 * facing, 20 * facing);
    const ColourRamp white = rampOf("0 255 255 255\n255 250 250 250\n");
    view.ramp = &white;
    expectColour(arrayColour(arraysOf(view), 0, 1), 255, 255, 255);
}

// An elevation model from 100 to 300 with one point without data.
PixelGrid demWithAHole() {
    // Level 127.5 is halfway from 100 to 300, an elevation of 200; NaN marks the point without
    // data.
    PixelGrid grid = solidGrid(4, 3, 0, 0, 0);
    grid.elevation.low = 100;
    grid.elevation.high = 300;
    grid.fineHeights.assign(grid.samples.size(), 127.5f);
    grid.fineHeights[grid.indexOf(1, 1)] = std::nanf("");
    return grid;
}

size_t drawnCells(const CellArrays& arrays) {
    size_t cells = 0;
    for (const CellRun& run : arrays.runs) cells += size_t(run.endCell - run.firstCell);
    return cells;
}

TEST(RampColours, ANoDataColourDrawsTheHolesAtTheLowestLevel) {
    const PixelGrid grid = demWithAHole();
    const ColourRamp without = rampOf("100 0 0 0\n300 200 200 200\n");
    const ColourRamp with = rampOf("100 0 0 0\n300 200 200 200\nnv 255 0 255\n");
    ReliefView view = startingReliefView(grid, nullptr);
    view.ramp = &without;
    // The four cells touching point (1, 1) are left out of six.
    const CellArrays holes = arraysOf(view);
    EXPECT_EQ(drawnCells(holes), 2u);
    expectColour(arrayColour(holes, 0, 0), 100, 100, 100);
    view.ramp = &with;
    const CellArrays filled = arraysOf(view);
    EXPECT_EQ(drawnCells(filled), 6u);
    // Cell (1, 1) has the hole as its corner A and takes the nv colour. Cell (0, 0) only touches
    // it at the opposite corner and keeps the ramp's 100, halfway between 0 and 200.
    expectColour(arrayColour(filled, 1, 1), 255, 0, 255);
    expectColour(arrayColour(filled, 0, 0), 100, 100, 100);
    const float* hole = &filled.positions[3 * (filled.firstPointOf(1) + 1)];
    // A grid of one zero sample gives the z of the lowest level.
    EXPECT_EQ(hole[2], static_cast<float>(pointPosition(view, solidGrid(1, 1, 0, 0, 0), 0, 0).z));
}

// Heights of one value throughout have no range to place the ramp's stops
// on: every cell takes the colour of that value.
TEST(RampColours, AModelOfOneHeightTakesThatHeightsColour) {
    PixelGrid grid = solidGrid(4, 3, 0, 0, 0);
    grid.elevation.low = grid.elevation.high = 300;
    grid.fineHeights.assign(grid.samples.size(), 255.0f);
    const ColourRamp absolute = rampOf("0 0 0 0\n600 200 100 50\n");
    ReliefView view = startingReliefView(grid, nullptr);
    view.ramp = &absolute;
    const CellArrays arrays = arraysOf(view);
    expectColour(arrayColour(arrays, 0, 0), 100, 50, 25);
    expectColour(arrayColour(arrays, 1, 2), 100, 50, 25);
}

// Rasters whose every cell touches a point without data: nothing to draw,
// and nothing read past the runs they do not have.
TEST(RampColours, RastersWithNoDrawableCellGiveNoRuns) {
    const auto withHoles = [](bool (*hole)(int32_t i, int32_t j)) {
        PixelGrid grid = demWithAHole();
        for (int32_t i = 0; i < grid.height; ++i)
            for (int32_t j = 0; j < grid.width; ++j)
                grid.fineHeights[grid.indexOf(i, j)] = hole(i, j) ? std::nanf("") : 127.5f;
        return grid;
    };
    const struct {
        const char* name;
        PixelGrid grid;
    } cases[] = {
        {"all no data", withHoles([](int32_t, int32_t) { return true; })},
        {"checkerboard", withHoles([](int32_t i, int32_t j) { return (i + j) % 2 == 0; })},
        {"one point", withHoles([](int32_t i, int32_t j) { return i != 1 || j != 2; })},
    };
    for (const auto& c : cases)
        for (bool shaded : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (shaded ? ", shaded" : ""));
            ReliefView view = startingReliefView(c.grid, nullptr);
            view.shaded = shaded;
            EXPECT_EQ(drawnCells(arraysOf(view)), 0u);
        }
}

}  // namespace
