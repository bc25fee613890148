// The legend k draws over the frame.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "app/window/legend.h"
#include "app/controls/startup.h"
#include "app/controls/terrain_controls.h"
#include "app/controls/water_controls.h"
#include "support/feedback.h"
#include "support/fixtures.h"
#include "support/gl_context.h"
#include "support/raster_files.h"

namespace {

// 30 m pixels from -12.5 to 987.5 m, the lowest at the left.
PixelGrid placedDem(const TempDir& dir) {
    RasterImage image = bandOf(5, 4, RasterImage::Type::Float32, [](int32_t, int32_t j) { return -12.5 + 250 * j; });
    // The system, the unit and the pixel size are what give the heights a true scale. The plain
    // picture used for comparison has none of them.
    image.crs = "EPSG:32631";
    image.unit = "m";
    image.geoTransform = std::array<double, 6>{500000, 30, 0, 5000000, 0, -30};
    return loadedGrid(writeRasterFile(dir, "dem.tif", "GTiff", image));
}

TEST(Legend, SaysTheColoursTheHeightsTheReliefAndTheLight) {
    TempDir dir;
    const PixelGrid dem = placedDem(dir);
    ViewState view = startingView(dem, nullptr, "dem.tif");
    startTerrain(view, "terrain", nullptr, Light{}, ScaleAtStart::TrueScale);
    view.shaded = true;
    const std::vector<PanelLine> lines = legendLines(view);
    // An ASSERT, because the loop below indexes four lines.
    ASSERT_EQ(lines.size(), 4u);
    const std::pair<std::string, std::string> want[] = {{"colours", "terrain ramp"},
                                                        {"heights", "-12.5 to 987.5 m"},
                                                        {"relief", "x1 of true scale"},
                                                        {"light", "from 315 degrees, 45 degrees up"}};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(lines[k].name, want[k].first);
        EXPECT_EQ(lines[k].text, want[k].second);
    }
    view.shaded = false;
    // The view started at true scale, so the toggle leaves it for the stretched relief.
    toggleTrueScale(view);
    toggleMultidirectionalLight(view);
    chooseRamp(view, "");
    const PixelGrid picture = solidGrid(3, 3, 1, 2, 3);
    ViewState pictureView = startingView(picture, nullptr, "p.bmp");
    EXPECT_EQ(legendLines(view)[0].text, "the picture's own");
    // 255 x 30 / 1000 over 16.
    EXPECT_EQ(legendLines(view)[2].text, "stretched, x0.48 of true scale");
    // Shading was switched off above, so the line still tells of the light but adds the key that
    // would show it.
    EXPECT_EQ(legendLines(view)[3].text, "from four directions about 315 degrees, 45 degrees up (h shades)");
    // A picture reports the full range of a byte, although every pixel of this one has the same
    // colour.
    EXPECT_EQ(legendLines(pictureView)[1].text, "0 to 255");
    EXPECT_EQ(legendLines(pictureView)[2].text, "stretched; no true scale: a picture's heights are not lengths");
}

TEST(Legend, DrawsTheRampAsABarFromLowToHighBesideTheText) {
    TempDir dir;
    const PixelGrid dem = placedDem(dir);
    ViewState view = startingView(dem, nullptr, "dem.tif");
    ColourRamp ramp;
    std::string error;
    ASSERT_TRUE(parseColourFile("0% 0 0 255\n100% 255 0 0\n", ramp, error)) << error;
    ramp.name = "blue to red";
    startTerrain(view, "blue to red", &ramp, Light{}, ScaleAtStart::Stretched);
    const std::vector<RampColour> bar = legendBar(view, 64);
    ASSERT_EQ(bar.size(), 64u);
    // Each of the 64 colours is taken at the middle of its step. The first lies at 0.5 / 64 of the
    // ramp, where red is 255 x 0.0078 = 2 and blue 253, and the last mirrors it.
    EXPECT_EQ(bar.front(), (RampColour{2, 0, 253}));
    EXPECT_EQ(bar.back(), (RampColour{253, 0, 2}));

    ensureGlWindow();
    glViewport(0, 0, 640, 640);
    // Feedback gives the primitives in window coordinates instead of pixels, so text can be
    // counted by its bitmaps and the bar found by its polygons.
    const std::vector<FedPrimitive> drawn = captureFeedback([&] { drawLegend(view, 640, 640); });
    size_t characters = 0, barColours = 0;
    // Each starts at the opposite edge, so if either end of the bar is not found the comparison of
    // the two at the end fails.
    float lowestX = 640, highestX = 0;
    for (const FedPrimitive& primitive : drawn) {
        if (primitive.kind == GL_BITMAP_TOKEN) ++characters;
        if (primitive.kind != GL_POLYGON_TOKEN) continue;
        const FedVertex& v = primitive.vertices[0];
        for (const RampColour& c : {bar.front(), bar.back()})
            if (std::lround(v.r * 255) == c.r && std::lround(v.g * 255) == c.g && std::lround(v.b * 255) == c.b) {
                // The position is stored by which end of the ramp the colour belongs to, not by
                // which is further left. That makes the later comparison a test of the bar's
                // direction.
                ++barColours;
                (c == bar.front() ? lowestX : highestX) = v.x;
            }
        // Window y grows upwards, so below 320 is the lower half of the frame.
        for (const FedVertex& corner : primitive.vertices) EXPECT_LT(corner.y, 320) << "at the bottom";
    }
    // Spaces are counted in the sizes, so they too must be drawn as bitmaps of their own.
    size_t wanted = 0;
    for (const PanelLine& line : legendLines(view)) wanted += line.name.size() + line.text.size();
    EXPECT_EQ(characters, wanted);
    EXPECT_GE(barColours, 2u);
    EXPECT_LT(lowestX, highestX);
    // Without a ramp, no bar.
    chooseRamp(view, "");
    EXPECT_TRUE(legendBar(view, 64).empty());
}

// Shown together, the key map at the top-left stops short of the legend at
// the bottom-left, leaving out the lines it has no room for.
TEST(Legend, TheKeyMapKeepsClearOfIt) {
    TempDir dir;
    const PixelGrid dem = placedDem(dir);
    ViewState view = startingView(dem, nullptr, "dem.tif");
    startTerrain(view, "terrain", nullptr, Light{}, ScaleAtStart::Proportioned);
    view.legendShown = view.keyMapShown = true;
    ensureGlWindow();
    // The smaller height leaves the key map less room above the legend.
    for (int height : {640, 400}) {
        glViewport(0, 0, 640, height);
        // The number of primitives the legend makes alone marks where it ends in the combined
        // drawing. This holds only while drawPanels draws the legend before the key map.
        const size_t legendPrimitives = captureFeedback([&] { drawLegend(view, 640, height); }).size();
        int legendTop = 0;
        captureFeedback([&] { legendTop = drawLegend(view, 640, height); });
        const std::vector<FedPrimitive> drawn = captureFeedback([&] { drawPanels(view, 640, height); });
        // Something must follow the legend's primitives. With no key map drawn, its lowest point
        // would stay at the top of the window and the check would pass for nothing.
        ASSERT_GT(drawn.size(), legendPrimitives);
        float legendHighest = 0, keyMapLowest = float(height);
        for (size_t k = 0; k < drawn.size(); ++k)
            for (const FedVertex& v : drawn[k].vertices)
                (k < legendPrimitives ? legendHighest = std::max(legendHighest, v.y)
                                      : keyMapLowest = std::min(keyMapLowest, v.y));
        // The value drawLegend returns is the border between the two: the legend stays at or below
        // it and the key map at or above.
        EXPECT_LE(legendHighest, legendTop) << height;
        EXPECT_GE(keyMapLowest, legendTop) << height;
    }
    // The viewport is state of the GL context and would otherwise stay at the last height for
    // whatever draws next.
    glViewport(0, 0, 640, 640);
}

}  // namespace

namespace {

TEST(Legend, SaysTheWaterWhileThereIsWater) {
    TempDir dir;
    const PixelGrid dem = placedDem(dir);
    ViewState view = startingView(dem, nullptr, "dem.tif");
    // The count before any water shows that the fifth line below comes from the water alone, added
    // after the other four.
    EXPECT_EQ(legendLines(view).size(), 4u);
    startWater(view, 250);
    const std::vector<PanelLine> lines = legendLines(view);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[4].name, "water");
    EXPECT_EQ(lines[4].text, "at 250 m");
}

}  // namespace
