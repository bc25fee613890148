/*
 * Tests relief shading from the arithmetic up to the pixels. The first tests hold shadeOfNormal
 * and cellColour to values worked out by hand, the next have rowShades derive its normals from
 * small stepped grids, and the last draw whole frames and compare them pixel by pixel with their
 * unshaded twins. A shade is a factor on a cell's colour: 1 leaves it alone, 0.375 is the darkest,
 * and above 1 it brightens until a channel is full. Only the frame tests need a drawing context,
 * which their fixture prepares before each one.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "frame_context.h"
#include "render/cell_geometry.h"
#include "render/relief_frame.h"
#include "support/fixtures.h"
#include "support/frame_readback.h"

namespace {

TEST(ShadeOfNormal, HandComputedNormals) {
    // The light is (-1/2, 1/2, -0.7071...); f = 3/8 + 5/8 max(0, N.L / |N| / 0.7071...).
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Normals come in at any length, so the shade may depend on direction alone. The last three
    // cases have no usable direction: 0 / 0, a NaN and infinity / infinity would all spoil the
    // formula, and the cell must keep its colour instead.
    const struct {
        const char* what;
        glm::dvec3 normal;
        double shade;
    } cases[] = {
        {"flat", {0, 0, -1}, 1},
        {"flat, short", {0, 0, -3e-9}, 1},
        {"straight at the light", {-1.5, 1.5, -2.1213203435596424}, 1.2588834764831844},
        {"45 degrees to the north", {0, 1, -1}, 1.1294417382415922},
        {"45 degrees to the west", {-2, 0, -2}, 1.1294417382415922},
        {"45 degrees to the east", {1, 0, -1}, 0.5044417382415922},
        {"45 degrees to the south", {0, -4, -4}, 0.5044417382415922},
        {"45 degrees to the south-east, edge on to the light", {1, -1, -1.4142135623730951}, 0.375},
        {"a wall to the east", {1, 0, 0}, 0.375},
        {"upside down", {0, 0, 1}, 0.375},
        {"no normal", {0, 0, 0}, 1},
        {"heights that are not numbers", {nan, 0, -1}, 1},
        {"an overflowing zoom", {0, 0, -infinity}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(shadeOfNormal(c.normal), c.shade, 1e-12);
    }
    // Exactly 1, not merely near it: level ground must keep its colour to the last bit, whatever
    // the normal's length.
    EXPECT_EQ(shadeOfNormal({0, 0, -1}), 1.0);
    EXPECT_EQ(shadeOfNormal({0, 0, -3e-9}), 1.0);
}

// The shade applies to the 0 to 255 value, which is then divided by 255: 203 x 1.25 = 253.75 stays
// below full, while 202 x 1.2625 = 255.025 has to stop at 1.
TEST(CellColour, ScalesEachChannelAndClampsItAt255) {
    const struct {
        uint8_t value;
        double shade;
        float channel;
    } cases[] = {
        {0, 1.26, 0.0f},
        {255, 1, 1.0f},
        {255, 1.26, 1.0f},
        {204, 1.25, 1.0f},                                    // exactly 255
        {203, 1.25, float(253.75 / 255)},                     // just below
        {202, 1.2625, 1.0f},                                  // 255.025: clamped
        {255, 0.375, 0.375f},
        {1, 0.375, float(0.375 / 255)},
        {128, 1, float(128 * (1.0 / 255))},
        {128, std::nextafter(1.0, 2.0), float(128 * std::nextafter(1.0, 2.0) / 255)},
    };
    // The samples are grey, so the red channel is checked against the table and the other two only
    // against red.
    for (const auto& c : cases) {
        const CellColour colour = cellColour(makeSample(c.value, c.value, c.value), c.shade);
        EXPECT_FLOAT_EQ(colour.r, c.channel) << int(c.value) << " x " << c.shade;
        EXPECT_EQ(colour.r, colour.g);
        EXPECT_EQ(colour.g, colour.b);
        EXPECT_LE(colour.r, 1.0f);
    }
}

// Flat over columns 0 and 1, then down to H 191 at column 2 (z 64 / 32 = 2
// at cellsPerUnit 1 and heightDivisor 32).
PixelGrid stepEast() {
    return gridOf(3, 3, [](int32_t, int32_t j) {
        const uint8_t h = j < 2 ? 255 : 191;
        return makeSample(h, h, h);
    });
}

// One column is one unit wide and 32 levels are one unit high, so normals can be worked out in
// whole numbers.
ReliefView unitView(const PixelGrid& grid) {
    ReliefView view = startingReliefView(grid, nullptr);
    view.cellsPerUnit = 1;
    view.heightDivisor = 32;
    return view;
}

TEST(RowShades, ComeFromTheCornersAStepApart) {
    const PixelGrid grid = stepEast();
    ReliefView view = unitView(grid);
    view.shaded = true;
    EXPECT_EQ(rowShades(view, grid, 0, 1), std::vector<double>{1});
    // B - C = (-2, 2, -2), D - A = (2, 2, 2): N = (8, 0, -8), 45 degrees east.
    view.step = 2;
    // With step 2 the first cell spans columns 0 to 2 and takes in the drop that the one-column
    // cell above missed.
    const std::vector<double> shades = rowShades(view, grid, 0, 2);
    ASSERT_EQ(shades.size(), 2u);
    EXPECT_NEAR(shades[0], 0.5044417382415922, 1e-12);
    // Reaching past the grid: not drawn, not shaded.
    EXPECT_EQ(shades[1], 1.0);
    // Two rows further down lies outside a grid of three rows, so this cell too gets the neutral
    // shade.
    EXPECT_EQ(rowShades(view, grid, 1, 1), std::vector<double>{1});
    // Unshaded, every cell keeps its colour.
    view.shaded = false;
    EXPECT_EQ(rowShades(view, grid, 0, 2), std::vector<double>(2, 1.0));
}

// Rows drawn rowSpacing columns apart, as a geographic raster's are, slope
// as drawn: the cell from row 0 to row 1, where the ground drops 64 levels,
// has N = (B - C) x (D - A) = (0, 2 dz, -2 rowSpacing).
TEST(RowShades, FollowTheRowSpacing) {
    const PixelGrid grid = gridOf(3, 3, [](int32_t i, int32_t) {
        const uint8_t h = i < 1 ? 255 : 191;
        return makeSample(h, h, h);
    });
    ReliefView view = unitView(grid);
    view.shaded = true;
    for (double rowSpacing : {1.0, 2.0, 0.5}) {
        view.rowSpacing = rowSpacing;
        // The drop is 64 / 32 = 2, so the spacings 1, 2 and 0.5 give the normals (0, 4, -2), (0,
        // 4, -4) and (0, 4, -1).
        EXPECT_DOUBLE_EQ(rowShades(view, grid, 0, 2)[0], shadeOfNormal({0, 2 * 2, -2 * rowSpacing})) << rowSpacing;
    }
    // Guards the loop above: if these shades were equal, it would pass even with the spacing
    // ignored.
    EXPECT_NE(shadeOfNormal({0, 4, -2}), shadeOfNormal({0, 4, -4}));
}

// N works out as (2z, 0, -2), in which cellsPerUnit has no part: neither its size nor its sign may
// change a shade, while the sign of heightDivisor swaps the lit side.
TEST(RowShades, FollowTheReliefNotTheZoomNorAMirror) {
    const PixelGrid grid = stepEast();
    ReliefView view = unitView(grid);
    view.shaded = true;
    // Cell (0, 1): B - C = (-1, 1, -z), D - A = (1, 1, z) with z = 64 / heightDivisor.
    const struct {
        double cellsPerUnit, heightDivisor, shade;
    } cases[] = {
        {1, 64, 0.5044417382415922},    // N = (2, 0, -2), 45 degrees east
        {128, 64, 0.5044417382415922},  // zoomed out
        {7, 64, 0.5044417382415922},
        {-1, 64, 0.5044417382415922},  // mirrored
        {-128, 64, 0.5044417382415922},
        {1, 128, 0.7363746406144237},  // l: N = (1, 0, -2), gentler
        {1, 32, 0.375},                // p: N = (4, 0, -2), out of the light
        {1, -64, 1.1294417382415922},  // inside out: N = (-2, 0, -2), 45 degrees west
    };
    for (const auto& c : cases) {
        view.cellsPerUnit = c.cellsPerUnit;
        view.heightDivisor = c.heightDivisor;
        const std::vector<double> shades = rowShades(view, grid, 0, 2);
        // Cell 0 lies on the flat columns, so no zoom or relief may tint it.
        EXPECT_EQ(shades[0], 1.0);
        EXPECT_NEAR(shades[1], c.shade, 1e-12)
            << "cellsPerUnit " << c.cellsPerUnit << " heightDivisor " << c.heightDivisor;
    }
}

constexpr int kViewport = 100;

class ShadedFrameTest : public testing::Test {
protected:
    void SetUp() override { prepareFrameContext(kViewport); }

    // Draws the view from the starting tilt, plain and shaded.
    void drawBoth(ReliefView view) {
        // Plain goes first through the same cache, so the shaded pass must replace the colours
        // left there instead of drawing them again.
        for (bool shaded : {false, true}) {
            view.shaded = shaded;
            // A new orientation for each pass, so that both frames start from the same tilt and
            // differ in shading alone.
            Orientation orientation;
            orientation.rotate(tilt, {1, 0, 0});
            renderFrame(view, orientation, cells);
            (shaded ? shadedColours : plainColours) = readColours(kViewport);
            (shaded ? shadedDepth : plainDepth) = readDepths(kViewport);
        }
    }

    double tilt = 60;
    CellCache cells;
    std::vector<uint8_t> plainColours, shadedColours;
    std::vector<uint32_t> plainDepth, shadedDepth;
};

// Equal samples make level ground, whose shade is exactly 1 even when the view is tilted, since
// rowShades is given no orientation. That is why whole frames can be compared byte for byte.
TEST_F(ShadedFrameTest, AUniformPictureLooksTheSame) {
    const PixelGrid grid = solidGrid(40, 30, 180, 90, 30);
    for (bool wire : {false, true}) {
        ReliefView view = startingReliefView(grid, nullptr);
        view.cellsPerUnit = 24;
        view.wireframe = wire;
        drawBoth(view);
        EXPECT_TRUE(shadedColours == plainColours) << (wire ? "wire" : "filled");
        EXPECT_TRUE(shadedDepth == plainDepth) << (wire ? "wire" : "filled");
    }
}

TEST_F(ShadedFrameTest, ARidgeIsLitFromTheWestAndDarkToTheEast) {
    // Colours from one picture, heights from another: H 255 at the middle
    // column 10, 8 lower a column either way, so each side slopes 45
    // degrees at cellsPerUnit 16 and heightDivisor 8.
    const PixelGrid colours = solidGrid(21, 16, 150, 100, 50);
    const PixelGrid heights = gridOf(21, 16, [](int32_t, int32_t j) {
        // The outermost columns are 10 away from the ridge, at 255 - 80 = 175, so the byte never
        // wraps round.
        const auto h = static_cast<uint8_t>(255 - 8 * std::abs(j - 10));
        return makeSample(h, h, h);
    });
    // Seen straight down, the ridge is at x = (10 - 11) / 16.
    tilt = 0;
    // The window spans two units, so this is 0.9375 x 50 = 46.875 pixels from the left.
    const double ridgeX = (1 - 1.0 / 16) * kViewport / 2;
    for (bool wire : {false, true}) {
        SCOPED_TRACE(wire ? "wire" : "filled");
        ReliefView view = startingReliefView(colours, &heights);
        view.cellsPerUnit = 16;
        view.heightDivisor = 8;
        // Without a turn the ridge runs straight up the window, so a pixel's x alone tells its
        // side.
        view.spinZ = 0;
        view.wireframe = wire;
        drawBoth(view);
        // Shading may change colours only, never where the surface lies.
        EXPECT_TRUE(shadedDepth == plainDepth);
        size_t brighter = 0, darker = 0;
        for (size_t p = 0; p < plainColours.size(); p += 4) {
            const uint8_t* plain = &plainColours[p];
            const uint8_t* shaded = &shadedColours[p];
            // The picture's red is 150, and at the darkest shade still about 56, so a red of 0
            // means background, which shading must leave alone.
            if (plain[0] == 0) {
                EXPECT_EQ(shaded[0], 0);
                continue;
            }
            ASSERT_TRUE(plain[0] == 150 && plain[1] == 100 && plain[2] == 50);
            const double x = (p / 4) % kViewport + 0.5;
            // A cell is 50 / 16 = 3.125 pixels wide. Pixels next to the ridge may show either
            // slope, so they are left out.
            if (std::abs(x - ridgeX) < 2) continue;
            const bool west = x < ridgeX;
            // The slopes have shades of about 1.129 and 0.504: red 150 becomes about 169 or 76,
            // and blue 50 about 56 or 25. No channel reaches 255, so the strict comparisons hold
            // for all three.
            for (int k = 0; k < 3; ++k) {
                if (west)
                    EXPECT_GT(shaded[k], plain[k]);
                else
                    EXPECT_LT(shaded[k], plain[k]);
            }
            ++(west ? brighter : darker);
        }
        // An empty frame would pass the loop, so both sides must have been seen. Filled, each
        // covers about 29 x 47 pixels beyond the strip left out; wire lines cover far fewer.
        EXPECT_GT(brighter, wire ? 100u : 1000u);
        EXPECT_GT(darker, wire ? 100u : 1000u);
    }
}

}  // namespace
