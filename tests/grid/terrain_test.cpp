// What an elevation raster says of itself: where it lies, how large its
// pixels are on the ground, what its heights are.
#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "read/heights_note.h"
#include "read/load_pixel_grid.h"
#include "support/fixtures.h"
#include "support/raster_files.h"

namespace {

using Type = RasterImage::Type;

// A 2 x 2 elevation raster from 10 to 40 whose top edge is at top and whose
// pixels are step map units wide and high.
RasterImage placedDem(const std::string& crs, double left, double top, double step) {
    // Row i adds 20 and column j adds 10: the top row is 10, 20 and the bottom row 30, 40.
    RasterImage image = bandOf(2, 2, Type::Int16, [](int32_t i, int32_t j) { return 10 + 20 * i + 10 * j; });
    image.crs = crs;
    // GDAL's order: left edge, pixel width, row rotation, top edge, column rotation, pixel height.
    // The height is negative because rows run downwards from the top edge while map y grows
    // upwards.
    image.geoTransform = std::array<double, 6>{left, step, 0, top, 0, -step};
    return image;
}

// top and step are in the units of the system, be they metres, feet or degrees; x, y and tolerance
// are metres on the ground.
struct ScaleCase {
    const char* name;
    const char* crs;
    double top, step;
    double x, y, tolerance;
};

TEST(GroundScale, PixelsMeasureOnTheGroundInMetres) {
    // Degree lengths on WGS 84 from published tables (km to three decimals):
    // at 0, 45 and 60 degrees, 110.574 / 111.320, 111.132 / 78.847 and
    // 111.412 / 55.800 km along the meridian / the parallel.
    const ScaleCase cases[] = {
        {"utm", "EPSG:32631", 5000000, 30, 30, 30, 1e-9},
        // Arizona East in international feet: 100 ft are 30.48 m.
        {"feet", "EPSG:2222", 1000000, 100, 30.48, 30.48, 1e-9},
        {"equator", "EPSG:4326", 1, 1, 111320, 110574, 1},
        {"45 north", "EPSG:4326", 46, 1, 78847, 111132, 1},
        {"60 south", "EPSG:4326", -59, 1, 55800, 111412, 1},
    };
    TempDir dir;
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PixelGrid grid =
            loadedGrid(writeRasterFile(dir, std::string(c.name) + ".tif", "GTiff", placedDem(c.crs, 5, c.top, c.step)));
        // Without a known scale x and y mean nothing, so the test stops here and prints the reason
        // given.
        ASSERT_TRUE(grid.groundScale.known) << grid.groundScale.reason;
        EXPECT_NEAR(grid.groundScale.x, c.x, c.tolerance);
        EXPECT_NEAR(grid.groundScale.y, c.y, c.tolerance);
    }
}

TEST(GroundScale, NoneWithoutAPlainTransformOrASystem) {
    Georeferencing upright;
    upright.hasTransform = true;
    upright.crs = Georeferencing::Crs::Projected;
    upright.transform = {0, 30, 0, 0, 0, -30};
    // The unchanged georeferencing must give a scale; otherwise the cases below could fail for a
    // cause they share instead of for the one field each of them alters.
    ASSERT_TRUE(groundPixelSize(upright, 10).known);
    struct Case {
        const char* name;
        Georeferencing georeferencing;
        const char* reason;
    };
    // Each case holds its own copy of upright, so a change to one transform does not reach the
    // next case.
    std::vector<Case> cases(5, Case{"", upright, ""});
    cases[0] = {"rotated", upright, "its geotransform is rotated"};
    // Elements 2 and 4 are the two cross terms of the transform. Either one, when not zero, tilts
    // a pixel edge away from the map axes, which is why this case and the next expect the same
    // reason.
    cases[0].georeferencing.transform[2] = 0.5;
    cases[1] = {"sheared", upright, "its geotransform is rotated"};
    cases[1].georeferencing.transform[4] = -0.5;
    cases[2] = {"zero width", upright, "its geotransform has a zero pixel size"};
    cases[2].georeferencing.transform[1] = 0;
    cases[3] = {"no system", upright, "not georeferenced"};
    cases[3].georeferencing.crs = Georeferencing::Crs::None;
    cases[4] = {"no transform", upright, "not georeferenced"};
    cases[4].georeferencing.hasTransform = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GroundScale scale = groundPixelSize(c.georeferencing, 10);
        EXPECT_FALSE(scale.known);
        EXPECT_EQ(scale.reason, c.reason);
    }
}

TEST(HeightsNote, SaysTheRangeTheUnitAndThePixel) {
    TempDir dir;
    RasterImage inFeet = placedDem("EPSG:32631", 0, 5000000, 30);
    inFeet.unit = "ft";
    // One pixel is high and the other three low, which fixes both ends of the range. 4810.5 and
    // -12.25 are exact in binary, so Float32 gives them back unrounded; the Int16 set by placedDem
    // would lose the fractions.
    inFeet.value = [](int, int32_t i, int32_t j) { return i == 1 && j == 1 ? 4810.5 : -12.25; };
    inFeet.type = Type::Float32;
    const PixelGrid picture = solidGrid(2, 2, 9, 9, 9);
    // No unit, system or transform is set here: the note is expected to take the heights as metres
    // and to leave out the pixel size.
    RasterImage unplaced = bandOf(2, 1, Type::Int16, [](int32_t, int32_t j) { return 100 * j; });
    const struct {
        std::string file;
        RasterImage image;
        std::string note;
    } cases[] = {
        {"feet.tif", inFeet, "heights -12.25 to 4810.5 ft, pixel 30 x 30 m"},
        {"plain.tif", unplaced, "heights 0 to 100 m"},
        {"picture.tif", rasterOfGrid(picture), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The feet case keeps its two units apart: ft belongs to the heights, while the pixel is
        // given in metres from the 30 m step of the map system. A colour picture has no heights to
        // tell of, so its note is empty.
        EXPECT_EQ(heightsNote(loadedGrid(writeRasterFile(dir, c.file, "GTiff", c.image))), c.note);
    }
}

using BandColour = RasterImage::BandColour;

// Two pixels across, one row, bands named as given.
PixelGrid loadedColourBands(const TempDir& dir, RasterImage::Type type, std::vector<BandColour> colours,
                            std::function<double(int band, int32_t column)> value) {
    RasterImage image;
    image.width = 2;
    image.height = 1;
    // The count has to be taken before the list is moved into the image below, since a moved-from
    // vector no longer holds the colours reliably.
    image.bands = static_cast<int>(colours.size());
    image.type = type;
    image.bandColours = std::move(colours);
    // The function is moved into the closure, which then owns it for as long as the image is used.
    // Bands count from 0 and the row is dropped, as there is just one.
    image.value = [value = std::move(value)](int band, int32_t, int32_t j) { return value(band, j); };
    return loadedGrid(writeRasterFile(dir, "bands.tif", "GTiff", image));
}

TEST(ColourBands, BandsNamedRedGreenAndBlueGiveThoseColoursInAnyOrder) {
    TempDir dir;
    const PixelGrid grid =
        loadedColourBands(dir, RasterImage::Type::Byte,
                          {BandColour::Undefined, BandColour::Blue, BandColour::Red, BandColour::Green},
                          [](int band, int32_t j) { return 10 * band + j; });
    // Band 2 is named red, so column 1 reads 10 * 2 + 1 = 21; green is band 3 and blue band 1. The
    // undefined band 0, which would give 1, takes no part.
    EXPECT_EQ(grid.at(0, 1).r, 21);
    EXPECT_EQ(grid.at(0, 1).g, 31);
    EXPECT_EQ(grid.at(0, 1).b, 11);
    // The height of a coloured pixel is the mean of its three colours, here 63 / 3 = 21.
    EXPECT_EQ(grid.at(0, 1).h, (21 + 31 + 11) / 3);
}

TEST(ColourBands, WideBandsNamedRedGreenAndBlueAreStretchedTogether) {
    TempDir dir;
    // Stored green, blue, red; the values from 1000 to 11200.
    const PixelGrid grid = loadedColourBands(dir, RasterImage::Type::UInt16,
                                             {BandColour::Green, BandColour::Blue, BandColour::Red},
                                             [](int band, int32_t j) { return 1000 + 5000 * band + 200 * j; });
    // Named colour bands make a picture even when they are 16 bits wide, so no fine heights are
    // kept for them.
    EXPECT_TRUE(grid.fineHeights.empty());
    // 255 (v - 1000) / 10200: red 11000 and 11200, green 1000 and 1200,
    // blue 6000 and 6200.
    EXPECT_EQ(grid.at(0, 0).r, 250);
    EXPECT_EQ(grid.at(0, 1).r, 255);
    // One range serves all three bands. Stretched by itself, each band would run from 0 to 255 and
    // the balance of the colours would be lost; together, green stays dark at 0 and 5.
    EXPECT_EQ(grid.at(0, 0).g, 0);
    EXPECT_EQ(grid.at(0, 1).g, 5);
    EXPECT_EQ(grid.at(0, 0).b, 125);
    EXPECT_EQ(grid.at(0, 1).b, 130);
    EXPECT_EQ(grid.at(0, 1).h, (255 + 5 + 130) / 3);
}

}  // namespace
