// The keys that read the relief as terrain, on real rasters.
#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "app/controls/controls.h"
#include "app/controls/startup.h"
#include "app/controls/terrain_controls.h"
#include "app/controls/true_scale.h"
#include "app/viewer.h"
#include "read/heights_note.h"
#include "read/load_pixel_grid.h"
#include "render/frame_context.h"
#include "render/relief_frame.h"
#include "support/feedback.h"
#include "support/fixtures.h"
#include "support/raster_files.h"

namespace {

// 100 x 100 pixels of 30 m whose heights rise 3 m a column to the east,
// 297 m across: a slope of 1 in 10.
PixelGrid risingDem(const TempDir& dir, bool placed = true) {
    // Column j stands at 3j m, so the 99 steps from the first column to the last climb 297 m over
    // 2970 m of ground.
    RasterImage image = bandOf(100, 100, RasterImage::Type::Int16, [](int32_t, int32_t j) { return 3 * j; });
    if (placed) {
        image.crs = "EPSG:32631";
        // In GDAL's order: west edge, pixel width, row skew, north edge, column skew, pixel
        // height, which is negative because rows run south. EPSG:32631 counts in metres, so each
        // 30 is 30 m. Without these two fields the raster counts as not georeferenced.
        image.geoTransform = std::array<double, 6>{500000, 30, 0, 5000000, 0, -30};
    }
    // The two names let one test keep a placed and an unplaced raster in the same folder.
    return loadedGrid(writeRasterFile(dir, placed ? "rising.tif" : "unplaced.tif", "GTiff", image));
}

// What the key leaves to print, taken.
std::string said(ViewState& view, unsigned char key) {
    applyKey(view, key);
    std::string line;
    // The swap leaves the view's message empty, so a later key that says nothing yields "" rather
    // than this key's line again.
    std::swap(line, view.message);
    return line;
}

// Walks the whole ladder from 1 up to 100, back to 1 and down to 0.01, then leaves true scale. A
// larger divisor draws a flatter relief, so the exaggeration printed is the true divisor over the
// current one.
TEST(TrueScale, PAndLStepTheLadderBothWaysAndTBringsTheStretchedReliefBack) {
    TempDir dir;
    const PixelGrid dem = risingDem(dir);
    ViewState view = startingView(dem, nullptr, "rising.tif");
    // The heights span 255 levels. At true scale 297 m must stand 297 / 30 = 9.9 pixel widths
    // high, and 255 / 9.9 gives a divisor of about 25.76.
    const double trueDivisor = 255.0 * 30 / 297;
    // 255 x 30 / 297 over 15.5.
    EXPECT_EQ(said(view, 'p'), "relief x1.66 of true scale\n");
    EXPECT_EQ(said(view, 't'), "relief x1 of true scale\n");
    EXPECT_DOUBLE_EQ(view.heightDivisor, trueDivisor);
    // Nine presses for eight steps: the ladder ends at 100, and a further press stays there and
    // prints the same line again.
    const char* const up[] = {"1.5", "2", "3", "5", "10", "20", "50", "100", "100"};
    for (const char* exaggeration : up)
        EXPECT_EQ(said(view, 'p'), std::string("relief x") + exaggeration + " of true scale\n");
    EXPECT_DOUBLE_EQ(view.heightDivisor, trueDivisor / 100);
    // Eight presses lead from 100 through 50, 20, 10, 5, 3, 2 and 1.5 back to 1.
    for (int k = 0; k < 8; ++k) said(view, 'l');
    // Compared exactly, unlike the steps away from 1: after seventeen presses no rounding may have
    // piled up in the divisor.
    EXPECT_EQ(view.heightDivisor, trueDivisor);
    // The steps below 1 are the reciprocals of those above, printed to two decimals: 1 / 1.5 reads
    // 0.67. The last press stays at the bottom end.
    const char* const down[] = {"0.67", "0.5", "0.33", "0.2", "0.1", "0.05", "0.02", "0.01", "0.01"};
    for (const char* exaggeration : down)
        EXPECT_EQ(said(view, 'l'), std::string("relief x") + exaggeration + " of true scale\n");
    EXPECT_DOUBLE_EQ(view.heightDivisor, trueDivisor * 100);
    // Back to the stretched relief as it was, 15.5.
    EXPECT_EQ(said(view, 't'), "relief x1.66 of true scale\n");
    // The stretched divisor that the first p left, 15.5, is kept while true scale is on, whatever
    // the ladder does meanwhile.
    EXPECT_EQ(view.heightDivisor, 15.5);
    // Off the ladder, l adds 0.5 to the divisor: 25.76 / 16 is 1.61.
    EXPECT_EQ(said(view, 'l'), "relief x1.61 of true scale\n");
    EXPECT_EQ(view.heightDivisor, 16);
}

TEST(TrueScale, WithoutAGroundScaleTSaysWhyOnce) {
    TempDir dir;
    const PixelGrid picture = solidGrid(4, 4, 1, 2, 3);
    const PixelGrid unplaced = risingDem(dir, false);
    // Each round pairs a grid that has no true scale with the reason that t must print for it. The
    // grids are held by pointer, so neither is copied.
    for (const auto& [grid, why] : {std::pair{&picture, "a picture's heights are not lengths"},
                                    std::pair{&unplaced, "not georeferenced"}}) {
        ViewState view = startingView(*grid, nullptr, "x");
        EXPECT_EQ(said(view, 't'), std::string("no true scale: ") + why + "\n");
        // The reason is given once a view. The second grid gets its own because each round starts
        // a new view.
        EXPECT_EQ(said(view, 't'), "");
        EXPECT_FALSE(view.trueScale);
        EXPECT_EQ(view.heightDivisor, 16);
        // p still takes 0.5 off the stretched divisor, 16 to 15.5, but prints nothing, as there is
        // no true scale to measure the relief against.
        EXPECT_EQ(said(view, 'p'), "");
        EXPECT_EQ(view.heightDivisor, 15.5);
    }
}

TEST(TrueScale, TheHeightsFileGivesTheScaleAndKeyZeroTheModeTheRunStartedIn) {
    TempDir dir;
    const PixelGrid dem = risingDem(dir);
    const PixelGrid picture = solidGrid(100, 100, 1, 2, 3);
    // The colours come from the picture, which has no ground scale, and the heights from the
    // model. True scale must be worked out from the second grid.
    ViewState view = startingView(picture, &dem, "colours.bmp");
    startTerrain(view, "", nullptr, Light{}, ScaleAtStart::TrueScale);
    EXPECT_EQ(view.message, "");
    EXPECT_TRUE(view.trueScale);
    EXPECT_DOUBLE_EQ(view.heightDivisor, 255.0 * 30 / 297);
    // Three changes for 0 to undo: p climbs to 1.5, t leaves true scale, and 0 must bring back
    // both the mode and the exaggeration of 1.
    said(view, 'p');
    said(view, 't');
    said(view, '0');
    EXPECT_TRUE(view.trueScale);
    // The next step up being 1.5 and not 2 shows that 0 also put the ladder back at 1.
    EXPECT_EQ(said(view, 'p'), "relief x1.5 of true scale\n");
    ViewState plain = startingView(picture, &dem, "colours.bmp");
    startTerrain(plain, "", nullptr, Light{}, ScaleAtStart::Stretched);
    // The other way round: a run that started stretched goes back to stretched on 0, though t had
    // turned true scale on.
    said(plain, 't');
    said(plain, '0');
    EXPECT_FALSE(plain.trueScale);
    EXPECT_EQ(plain.heightDivisor, 16);
}

// The side of the viewport in pixels. drawnSlope divides by it to turn window x back into drawing
// units.
constexpr int kViewport = 400;

// What a frame of the view draws under the orientation, through an
// identity projection.
std::vector<FedPrimitive> drawnUnder(const ViewState& view, Orientation orientation) {
    prepareFrameContext(kViewport);
    return captureFeedback([&] { renderFrameCellByCell(view, orientation); });
}

// The steepest slope of the frame's triangles, in drawing units, seen
// straight down.
double drawnSlope(const ViewState& view) {
    const std::vector<FedPrimitive> drawn = drawnUnder(view, Orientation{});
    // The bounds start beyond any window coordinate, so the first vertex replaces both. A drawing
    // 200 pixels wide whose depth changes by 0.05 has the slope 0.05 x 2 / (200 x 2 / 400) = 0.1.
    double lowX = 1e9, highX = -1e9, zAtLow = 0, zAtHigh = 0;
    for (const FedPrimitive& primitive : drawn)
        for (const FedVertex& v : primitive.vertices) {
            // The depth is taken along with each new extreme. Vertices that share the extreme x
            // may differ in y, but on a relief that rises only eastward they share their depth.
            if (v.x < lowX) lowX = v.x, zAtLow = v.z;
            if (v.x > highX) highX = v.x, zAtHigh = v.z;
        }
    // Window x spans 2 drawing units over the viewport, depth 2 over 0..1.
    return std::abs((zAtHigh - zAtLow) * 2 / ((highX - lowX) * 2 / kViewport));
}

TEST(TrueScale, DrawsTheGroundsSlope) {
    TempDir dir;
    const PixelGrid dem = risingDem(dir);
    ViewState view = startingView(dem, nullptr, "rising.tif");
    view.cellsPerUnit = 100;
    // drawnSlope takes the leftmost and rightmost vertices for the west and east edges, which
    // holds only while the columns run along window x.
    view.spinZ = 0;
    said(view, 't');
    EXPECT_NEAR(drawnSlope(view), 0.1, 1e-4);
    // Two steps up, 1 to 1.5 to 2, must double the drawn slope of 1 in 10.
    said(view, 'p');
    said(view, 'p');
    EXPECT_NEAR(drawnSlope(view), 0.2, 1e-4);
}

// A model of width x height pixels of gx x gy m whose heights run from low
// to high across, in unit.
PixelGrid modelOf(int32_t width, int32_t height, double gx, double gy, double low, double high,
                  const std::string& unit = "") {
    // The heights are set directly in memory, so a test can choose range, unit and ground size
    // without writing a file.
    PixelGrid grid = makePixelGrid(width, height);
    // As long as the samples, so that indexOf finds a pixel's place in both.
    grid.fineHeights.resize(grid.samples.size());
    // Column 0 gets 0, which stands for low, and the last column 255, which stands for high. The
    // width must be above 1, since the step divides by width - 1.
    for (int32_t i = 0; i < height; ++i)
        for (int32_t j = 0; j < width; ++j) grid.fineHeights[grid.indexOf(i, j)] = 255.0f * j / float(width - 1);
    grid.elevation = ElevationRange{low, high, unit, true};
    grid.groundScale = GroundScale{true, gx, gy, ""};
    return grid;
}

// Pixels of another ground height than width stand their rows that much
// further apart, the columns staying a unit apart: the heights are drawn in
// the pixel's ground width, whatever its height.
TEST(TrueScale, ThePixelsGroundWidthGivesTheDivisorWhateverItsHeight) {
    // The 100 m of relief stay fixed, so the divisor follows gx alone: 30 m wide pixels want 76.5
    // whether they are 30 or 10 m high, and 10 m wide ones 25.5.
    const struct {
        double gx, gy, divisor;
    } cases[] = {{30, 30, 255.0 * 30 / 100}, {30, 10, 255.0 * 30 / 100}, {10, 30, 255.0 * 10 / 100},
                 {90, 10, 255.0 * 90 / 100}};
    for (const auto& c : cases) {
        double divisor = 0;
        std::string why;
        // Asserted, because on failure the divisor means nothing; the reason given in why is
        // printed instead.
        ASSERT_TRUE(trueScaleDivisor(modelOf(50, 40, c.gx, c.gy, 0, 100), divisor, why)) << why;
        EXPECT_DOUBLE_EQ(divisor, c.divisor) << c.gx << " x " << c.gy << " m";
    }
}

// The relief should stand at least a fiftieth of the model's longer ground side. The step chosen
// is the first of 1, 1.5, 2, 3, 5 and 10 that gets there, and 10 where none does.
TEST(TrueScale, AModelOpensAtTheSmallestExaggerationThatShowsItsRelief) {
    // Worked for the 8192 x 8192 model: 245760 m of ground want 4915 m of relief; 1000 m times 3
    // falls short, times 5 suffices. In the 60 m high pixels' case, 21 m times 2 is 42, short of
    // 60, and times 3 is 63.
    const struct {
        const char* name;
        PixelGrid grid;
        double exaggeration;
    } cases[] = {
        // 3000 m of ground want 60 m of relief.
        {"steep enough", modelOf(100, 100, 30, 30, 0, 60), 1},
        {"just short", modelOf(100, 100, 30, 30, 0, 59), 1.5},
        {"the taller side counts", modelOf(20, 100, 30, 30, 0, 50), 1.5},
        {"the ground's own pixel height", modelOf(100, 50, 30, 60, 0, 21), 3},
        {"an 8192 x 8192 model of 30 m", modelOf(8192, 8192, 30, 30, 0, 1000), 5},
        {"flat, at most 10", modelOf(1000, 1000, 30, 30, 0, 1), 10},
        // 90 ft is 27.4 m, short of 30 m.
        {"heights in feet", modelOf(50, 50, 30, 30, 0, 90, "ft"), 1.5},
        {"no ground size", [] {
             PixelGrid grid = modelOf(100, 100, 30, 30, 0, 1);
             // With its ground size this 1 m relief would go to 10, so the 1 expected here comes
             // from the missing size.
             grid.groundScale = GroundScale{};
             return grid;
         }(), 1},
    };
    // Exact comparison holds because the results are steps of the ladder, not computed products.
    for (const auto& c : cases) EXPECT_EQ(exaggerationAt(proportionedExaggerationStep(c.grid)), c.exaggeration) << c.name;
    EXPECT_EQ(exaggerationAt(proportionedExaggerationStep(solidGrid(4, 4, 1, 2, 3))), 1);
}

TEST(TrueScale, AModelWithAGroundSizeStartsAtTrueScaleExaggeratedAndTAndZeroComeBackToIt) {
    // 6000 m across want 120 m of relief: 50 m times 3.
    const PixelGrid dem = modelOf(200, 100, 30, 30, 0, 50);
    // 7650 / 50 = 153, so at three times true scale the divisor is 51.
    const double trueDivisor = 255.0 * 30 / 50;
    ViewState view = startingView(dem, nullptr, "dem.tif");
    startTerrain(view, "", nullptr, Light{}, ScaleAtStart::Proportioned);
    EXPECT_EQ(view.message, "relief x3 of true scale\n");
    // Emptied by hand, as the start-up line was not taken through said.
    view.message.clear();
    EXPECT_TRUE(view.trueScale);
    EXPECT_DOUBLE_EQ(view.heightDivisor, trueDivisor / 3);
    // From a start in true scale, the first t goes to the stretched relief with its usual divisor
    // of 16.
    said(view, 't');
    EXPECT_FALSE(view.trueScale);
    EXPECT_EQ(view.heightDivisor, 16);
    EXPECT_EQ(said(view, 't'), "relief x3 of true scale\n");
    EXPECT_EQ(said(view, 'p'), "relief x5 of true scale\n");
    // t away and back keeps the step last chosen, 5, where 0 returns to the 3 of the start.
    said(view, 't');
    EXPECT_EQ(said(view, 't'), "relief x5 of true scale\n");
    said(view, '0');
    EXPECT_TRUE(view.trueScale);
    EXPECT_DOUBLE_EQ(view.heightDivisor, trueDivisor / 3);

    // Started at exact true scale, the run prints no line, and 0 returns to 1, not to the 3 that
    // would suit the model.
    ViewState exact = startingView(dem, nullptr, "dem.tif");
    startTerrain(exact, "", nullptr, Light{}, ScaleAtStart::TrueScale);
    EXPECT_EQ(exact.message, "");
    EXPECT_DOUBLE_EQ(exact.heightDivisor, trueDivisor);
    said(exact, 'p');
    said(exact, '0');
    EXPECT_DOUBLE_EQ(exact.heightDivisor, trueDivisor);

    // Started stretched, the first t still opens at the proportioned step, 3, while 0 leads back
    // to stretched.
    ViewState stretched = startingView(dem, nullptr, "dem.tif");
    startTerrain(stretched, "", nullptr, Light{}, ScaleAtStart::Stretched);
    EXPECT_FALSE(stretched.trueScale);
    EXPECT_EQ(stretched.heightDivisor, 16);
    EXPECT_EQ(said(stretched, 't'), "relief x3 of true scale\n");
    said(stretched, '0');
    EXPECT_FALSE(stretched.trueScale);

    // Pictures and models without a ground size start stretched, saying nothing.
    PixelGrid unplaced = modelOf(200, 100, 30, 30, 0, 50);
    unplaced.groundScale = GroundScale{};
    const PixelGrid picture = solidGrid(8, 8, 1, 2, 3);
    // The cast gives both list elements the type const PixelGrid*; with two different pointer
    // types the list's type could not be deduced.
    for (const PixelGrid* grid : {static_cast<const PixelGrid*>(&unplaced), &picture}) {
        ViewState plain = startingView(*grid, nullptr, "x");
        startTerrain(plain, "", nullptr, Light{}, ScaleAtStart::Proportioned);
        EXPECT_EQ(plain.message, "");
        EXPECT_FALSE(plain.trueScale);
        EXPECT_EQ(plain.heightDivisor, 16);
    }
}

// The outline of the frame's triangles in window pixels, seen from the
// south, level with the ground: its height over its width.
double sideOutlineRatio(const ViewState& view) {
    Orientation fromTheSouth;
    // A quarter turn about x stands the heights up along window y and turns north away from the
    // viewer.
    fromTheSouth.rotate(-90, {1, 0, 0});
    const std::vector<FedPrimitive> drawn = drawnUnder(view, fromTheSouth);
    float lowX = 1e9f, highX = -1e9f, lowY = 1e9f, highY = -1e9f;
    for (const FedPrimitive& primitive : drawn)
        for (const FedVertex& v : primitive.vertices) {
            lowX = std::min(lowX, v.x), highX = std::max(highX, v.x);
            lowY = std::min(lowY, v.y), highY = std::max(highY, v.y);
        }
    return double(highY - lowY) / double(highX - lowX);
}

// Checks the whole path from a raster file, through the exaggeration chosen at the start, to the
// proportions of the drawn outline.
TEST(TrueScale, AConeOpensWithItsGroundsProportionsTimesTheExaggeration) {
    TempDir dir;
    // 41 x 41 pixels of 30 m, a cone of radius 600 m rising from the
    // corners' level in the middle; 1230 m across want 24.6 m of relief.
    const struct {
        double height, exaggeration;
    } cones[] = {{300, 1}, {20, 1.5}, {10, 3}, {6, 5}};
    for (const auto& cone : cones) {
        // The distance from the middle pixel is counted in pixels, 20 of them to the foot, and the
        // height is held at 0 beyond it. Float32 keeps the fractions that whole metres would lose
        // on the 6 m cone.
        RasterImage image = bandOf(41, 41, RasterImage::Type::Float32, [&](int32_t i, int32_t j) {
            return cone.height * std::max(0.0, 1 - std::hypot(i - 20, j - 20) / 20);
        });
        image.crs = "EPSG:32631";
        image.geoTransform = std::array<double, 6>{500000, 30, 0, 5000000, 0, -30};
        const PixelGrid grid = loadedGrid(writeRasterFile(dir, "cone.tif", "GTiff", image));
        ViewState view = startingView(grid, nullptr, "cone.tif");
        startTerrain(view, "", nullptr, Light{}, ScaleAtStart::Proportioned);
        view.spinZ = 0;
        EXPECT_EQ(view.message, "relief x" + shortNumber(cone.exaggeration) + " of true scale\n");
        // The outline runs between the outermost samples, 40 steps of 30 m, hence 1200 m and not
        // 1230. The 10 m cone needs 3, since times 2 it reaches 20 m of the 24.6 wanted, and shows
        // 30 / 1200 = 0.025.
        const double ratio = cone.height * cone.exaggeration / 1200;
        // The tolerance is half a percent of the ratio itself, so the flat cones are judged as
        // strictly as the steep one.
        EXPECT_NEAR(sideOutlineRatio(view), ratio, ratio * 0.005) << cone.height;
    }
}

TEST(TerrainKeys, EachChangePrintsItsLine) {
    TempDir dir;
    const PixelGrid dem = risingDem(dir);
    ViewState view = startingView(dem, nullptr, "rising.tif");
    ColourRamp file;
    std::string error;
    ASSERT_TRUE(parseColourFile("0 0 0 0\n100% 9 9 9\n", file, error)) << error;
    // The tab must come out as a backslash and a t in the printed line, so that a file's name
    // cannot disturb it.
    file.name = "my\tramp.txt";
    startTerrain(view, "viridis", &file, Light{200, 30, false}, ScaleAtStart::Stretched);
    EXPECT_EQ(view.ramp->name, "viridis");
    // The presses build on one another and their order matters. The colours go round from viridis
    // by way of the file's ramp and the picture's own to the first ramp; the light turns by 15
    // degrees and climbs by 5.
    const struct {
        unsigned char key;
        const char* line;
    } presses[] = {
        {'c', "colours: grey ramp\n"},
        {'c', "colours: ramp of my\\tramp.txt\n"},
        {'c', "colours: the picture's own\n"},
        {'c', "colours: terrain ramp\n"},
        {'[', "light from 185 degrees, 30 degrees up\n"},
        {']', "light from 200 degrees, 30 degrees up\n"},
        {'}', "light from 200 degrees, 35 degrees up\n"},
        {'{', "light from 200 degrees, 30 degrees up\n"},
        {'m', "light from four directions about 200 degrees, 30 degrees up\n"},
        {'k', "legend shown\n"},
        {'k', "legend hidden\n"},
    };
    for (const auto& press : presses) EXPECT_EQ(said(view, press.key), press.line) << press.key;
    EXPECT_EQ(view.ramp, &(*view.ramps)[0]);
    EXPECT_TRUE(view.light.multidirectional);
    // From 30 degrees twelve presses reach 90 and the other eight must stay there; on the way down
    // seventeen reach the lower end, 5.
    for (int k = 0; k < 20; ++k) said(view, '}');
    EXPECT_EQ(view.light.altitude, 90);
    for (int k = 0; k < 20; ++k) said(view, '{');
    EXPECT_EQ(view.light.altitude, 5);
    // 0 brings back the colours and the light the run started with.
    said(view, 'k');
    // The legend has just been shown again. It is not among the things that 0 brings back, so it
    // must still be shown afterwards.
    said(view, '0');
    EXPECT_EQ(view.ramp->name, "viridis");
    EXPECT_EQ(view.light.azimuth, 200);
    EXPECT_EQ(view.light.altitude, 30);
    EXPECT_FALSE(view.light.multidirectional);
    EXPECT_TRUE(view.legendShown);
}

// The terrain ramp goes blue below 0 for heights that state their unit, and
// for those that state none but rise from below 0 to above it.
TEST(TerrainKeys, TheTerrainRampHasASeaWhereTheHeightsCrossZero) {
    // The colours at the lowest height with a sea and without one. The same range of -100 to -10
    // gives the first with the unit m and the second with no unit.
    const RampColour deepBlue{16, 40, 112}, lowland{48, 112, 64};
    const struct {
        double low, high;
        const char* unit;
        RampColour atLowest;
    } cases[] = {
        {-100, 100, "m", deepBlue}, {-100, 100, "", deepBlue}, {-100, -10, "", lowland}, {-100, -10, "m", deepBlue},
        {10, 100, "", lowland},
    };
    for (const auto& c : cases) {
        const PixelGrid dem = modelOf(10, 10, 30, 30, c.low, c.high, c.unit);
        ViewState view = startingView(dem, nullptr, "dem.tif");
        chooseRamp(view, "terrain");
        // The ramp is resolved against the model's own range first, since the colour at a height
        // may depend on where that range lies.
        EXPECT_EQ(colourAt(resolveRamp(*view.ramp, dem.elevation), c.low), c.atLowest) << c.low << " " << c.high << c.unit;
    }
}

TEST(TerrainKeys, AReloadPutsTheSeaLevelAndTheTrueScaleWhereTheNewHeightsSay) {
    TempDir dir;
    // Each call overwrites the same file, half its columns at low and half at high, so the range
    // read back is exactly the one asked for.
    const auto writeDem = [&](double low, double high) {
        RasterImage image =
            bandOf(4, 4, RasterImage::Type::Int16, [=](int32_t, int32_t j) { return j < 2 ? low : high; });
        image.unit = "m";
        image.crs = "EPSG:32631";
        image.geoTransform = std::array<double, 6>{500000, 30, 0, 5000000, 0, -30};
        return writeRasterFile(dir, "dem.tif", "GTiff", image);
    };
    const std::string path = writeDem(-100, 100);
    Viewer viewer;
    viewer.grids.first = loadedGrid(path);
    // The view points at the grid it shows, so the grid must be in its place in the viewer before
    // the view is made.
    viewer.view = startingView(viewer.grids.first, nullptr, path);
    startTerrain(viewer.view, "terrain", nullptr, Light{}, ScaleAtStart::TrueScale);
    // One step up the ladder, to 1.5, so that the reload has an exaggeration to keep: 7650 / 200 /
    // 1.5 = 25.5.
    applyKey(viewer.view, 'p');
    EXPECT_EQ(viewer.view.ramp->stops.front().value, -100);
    EXPECT_DOUBLE_EQ(viewer.view.heightDivisor, 255.0 * 30 / 200 / 1.5);
    writeDem(-500, 2000);
    // The load is taken over by a later call, so the loop polls until the view points at the
    // reloaded grid.
    startReload(viewer);
    while (viewer.view.primaryGrid != &viewer.grids.reloaded) takeFinishedReload(viewer);
    ASSERT_EQ(viewer.view.ramp->name, "terrain");
    EXPECT_EQ(viewer.view.ramp->stops.front().value, -500);
    EXPECT_EQ(viewer.view.ramp->stops.back().value, 2000);
    EXPECT_TRUE(viewer.view.trueScale);
    // The exaggeration of 1.5 stays and the divisor follows the new range of 2500 m: 7650 / 2500 /
    // 1.5 = 2.04.
    EXPECT_DOUBLE_EQ(viewer.view.heightDivisor, 255.0 * 30 / 2500 / 1.5);
}

}  // namespace
