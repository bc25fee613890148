// Colour files and the built-in ramps: stops read, resolved over the data's
// range and interpolated.
#include <cmath>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "terrain/colour_ramp.h"
#include "support/fixtures.h"

namespace {

// A file that does not parse is reported with the parser's error, but the test goes on; the ramp
// then has no stops, so resolveRamp throws and ends the test there.
ResolvedRamp resolvedFile(const std::string& text, const ElevationRange& range) {
    ColourRamp ramp;
    std::string error;
    EXPECT_TRUE(parseColourFile(text, ramp, error)) << error;
    return resolveRamp(ramp, range);
}

ElevationRange rangeOf(double low, double high, const std::string& unit = "") {
    ElevationRange range;
    range.low = low;
    range.high = high;
    range.unit = unit;
    return range;
}

// A ramp's colour at an elevation, channel by channel.
struct ColourAt {
    double elevation;
    RampColour colour;
};

// Compares red, green and blue but not alpha, so a stop's fifth value has no effect on these
// checks.
void expectColoursAt(const ResolvedRamp& ramp, const std::vector<ColourAt>& cases) {
    for (const ColourAt& c : cases) {
        SCOPED_TRACE(c.elevation);
        const RampColour got = colourAt(ramp, c.elevation);
        EXPECT_EQ(got.r, c.colour.r);
        EXPECT_EQ(got.g, c.colour.g);
        EXPECT_EQ(got.b, c.colour.b);
    }
}

TEST(ColourFile, StopsAreInterpolatedLinearlyBetweenTheirElevations) {
    // The stops use different separators, and comments, an empty line and an alpha value are mixed
    // in. Two stops share elevation 1000, which makes a sharp edge there: elevations may repeat
    // but not fall.
    const ResolvedRamp ramp = resolvedFile(
        "# metres, red green blue\n"
        "-100 0 0 200\n"
        "0,0,100,0   # the coast\n"
        "1000:250:250:250:128\n"
        "\n"
        "1000\t200 50 0\n",
        rangeOf(-500, 3000));
    // Outside the stops the end colours hold. -50 is halfway from -100 to 0, so green is 50 and
    // blue 100; 100 is a tenth of the way to 1000, so red is 25 and green 100 + 15. 999 still
    // heads for the first stop at 1000 (red 249.75 rounds to 250), while 1000 itself takes the
    // second.
    const std::vector<ColourAt> cases = {
        {-500, {0, 0, 200}},       {-100, {0, 0, 200}}, {-50, {0, 50, 100}},    {0, {0, 100, 0}},
        {100, {25, 115, 25}},      {999, {250, 250, 250}}, {1000, {200, 50, 0}}, {3000, {200, 50, 0}},
        {-25, {0, 75, 50}},
    };
    expectColoursAt(ramp, cases);
}

TEST(ColourFile, ChannelsHalfwayRoundUpAndNothingBelowHalfwayDoes) {
    const ResolvedRamp ramp = resolvedFile("0 0 255 3\n2 1 0 0\n", rangeOf(0, 2));
    // Red rises from 0 to 1 while green and blue fall, so a step below elevation 1 puts red just
    // under its half and green and blue just over theirs. With nextafter, red is the largest
    // double below 0.5; adding 0.5 and truncating would round the sum to 1 and give 1 instead of
    // 0.
    const std::vector<ColourAt> cases = {
        {1, {1, 128, 2}},                           // 0.5, 127.5, 1.5
        {std::nextafter(1.0, 0.0), {0, 128, 2}},    // just below 0.5 and 1.5, just above 127.5
        {1 - 1e-9, {0, 128, 2}},
        {1 + 1e-9, {1, 127, 1}},
        {2.0 / 3, {0, 170, 2}},                     // a third of the way: 0.33, 170, 2
    };
    expectColoursAt(ramp, cases);
}

TEST(ColourFile, PercentStopsFollowTheRangeAndNvColoursNoData) {
    const std::string text = "0% 0 0 0\n50% 100 100 100\n100% 200 0 0\nnv 1 2 3\n";
    // The same text serves both ranges: the 50% stop lands at 127.5 in the first and at 1000 in
    // the second.
    for (const ElevationRange& range : {rangeOf(0, 255), rangeOf(-1000, 3000)}) {
        const ResolvedRamp ramp = resolvedFile(text, range);
        const double middle = (range.low + range.high) / 2;
        EXPECT_EQ(colourAt(ramp, range.low), (RampColour{0, 0, 0}));
        EXPECT_EQ(colourAt(ramp, (range.low + middle) / 2), (RampColour{50, 50, 50}));
        EXPECT_EQ(colourAt(ramp, middle), (RampColour{100, 100, 100}));
        EXPECT_EQ(colourAt(ramp, range.high), (RampColour{200, 0, 0}));
        EXPECT_TRUE(ramp.hasNoDataColour);
        EXPECT_EQ(ramp.noDataColour, (RampColour{1, 2, 3}));
    }
    // Without an nv line the flag stays false, which tells "no colour" from a black one.
    EXPECT_FALSE(resolvedFile("0 0 0 0\n1 1 1 1\n", rangeOf(0, 1)).hasNoDataColour);
}

// gdaldem's colour names, whatever their case, stand for their colours.
TEST(ColourFile, NamedColoursAreTheirColours) {
    const ResolvedRamp ramp = resolvedFile(
        "0 white\n1 Black\n2 red\n3 green\n4 blue\n5 yellow\n6 magenta\n7 cyan\n8 aqua\n9 grey\n10 GRAY\n"
        "11 orange\n12 brown\n13 purple\n14 violet\n15 indigo\nnv black\n",
        rangeOf(0, 15));
    // Green is the full 0 255 0 and grey is 190, unlike the CSS colours of those names. The last
    // case shows that names interpolate like numbers: 127.5 between white and black rounds up to
    // 128.
    expectColoursAt(ramp, {{0, {255, 255, 255}},
                           {1, {0, 0, 0}},
                           {2, {255, 0, 0}},
                           {3, {0, 255, 0}},
                           {4, {0, 0, 255}},
                           {5, {255, 255, 0}},
                           {6, {255, 0, 255}},
                           {7, {0, 255, 255}},
                           {8, {0, 255, 255}},
                           {9, {190, 190, 190}},
                           {10, {190, 190, 190}},
                           {11, {255, 165, 0}},
                           {12, {165, 42, 42}},
                           {13, {160, 32, 240}},
                           {14, {238, 130, 238}},
                           {15, {75, 0, 130}},
                           {0.5, {128, 128, 128}}});
    EXPECT_TRUE(ramp.hasNoDataColour);
    EXPECT_EQ(ramp.noDataColour, (RampColour{0, 0, 0}));
}

TEST(ColourFile, BadFilesAreRefusedWithTheLine) {
    using namespace std::string_literals;
    // The NUL cases need the s suffix, as a plain literal would end at the NUL when turned into a
    // string. Line numbers count comment lines, and an nv line is no stop. -1e308 to 1e308 spans
    // more than the largest double, about 1.8e308; 0 to 1e307 fits, but not once multiplied by
    // 255.
    const struct {
        const char* name;
        std::string text;
        std::string error;
    } cases[] = {
        {"empty", "", "holds no colour stops"},
        {"comments only", "# nothing\n\n", "holds no colour stops"},
        {"one stop", "0 1 2 3\nnv 0 0 0\n", "has fewer than two colour stops"},
        {"too few numbers", "0 1 2 3\n10 1 2\n", "line 2: too few numbers, elevation R G B [A] wanted"},
        {"too many numbers", "0 1 2 3 4 5\n", "line 1: too many numbers, elevation R G B [A] wanted"},
        {"over 255", "0 0 0 0\n# x\n5 0 256 0\n", "line 3: colour value 256 is not a whole number in 0..255"},
        {"negative", "0 -1 0 0\n5 0 0 0\n", "line 1: colour value -1 is not a whole number in 0..255"},
        {"fraction", "0 0.5 0 0\n5 0 0 0\n", "line 1: colour value 0.5 is not a whole number in 0..255"},
        {"alpha over 255", "0 0 0 0 300\n5 0 0 0\n", "line 1: colour value 300 is not a whole number in 0..255"},
        {"unsorted", "0 0 0 0\n100 1 1 1\n50 2 2 2\n", "line 3: elevations must not fall, 50 comes after a higher one"},
        {"unsorted percent", "0 0 0 0\n50% 1 1 1\n10% 2 2 2\n",
         "line 3: elevations must not fall, 10% comes after a higher one"},
        {"unknown colour name", "0 white\n5 chartreuse\n", "line 2: not a colour's name: chartreuse"},
        {"a name and a number", "0 white 1\n5 0 0 0\n", "line 1: too few numbers, elevation R G B [A] wanted"},
        {"word", "high 0 0 0\n1 0 0 0\n", "line 1: not an elevation: high"},
        {"NUL in an elevation", "0 0 0 0\n100\0junk 1 1 1\n"s, "line 2: not an elevation: 100\0junk"s},
        {"NUL after a channel", "0 0 0 0\n100 1 1 1\0\n"s, "line 2: colour value 1\0 is not a whole number in 0..255"s},
        {"span past a number", "-1e308 0 0 0\n1e308 1 1 1\n",
         "line 2: elevations from -1e308 to 1e308 span more than a number can hold"},
        {"span past a number as levels", "0 0 0 0\n1e307 1 1 1\n",
         "line 2: elevations from 0 to 1e307 span more than a number can hold"},
        {"percent span past a number", "-1e300% 0 0 0\n1e300% 1 1 1\n",
         "line 2: elevations from -1e300% to 1e300% span more than a number can hold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ColourRamp ramp;
        // A refused file must leave the ramp alone, so this name has to survive and stops read
        // before the bad line must not show.
        ramp.name = "untouched";
        std::string error;
        EXPECT_FALSE(parseColourFile(c.text, ramp, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(ramp.name, "untouched");
        EXPECT_TRUE(ramp.stops.empty());
    }
    ColourRamp ramp;
    std::string error;
    TempDir dir;
    EXPECT_FALSE(readColourFile(dir.path("missing.txt"), ramp, error));
    EXPECT_EQ(error, "cannot open: No such file or directory");
}

TEST(ColourRamp, ARampWithoutStopsIsRefusedWhenItIsResolvedRatherThanReadPast) {
    // The parser refuses files with fewer than two stops, so a ramp without any has to be built by
    // hand.
    ColourRamp empty;
    empty.name = "empty";
    EXPECT_THROW(resolveRamp(empty, ElevationRange{}), std::invalid_argument);
}

TEST(BuiltInRamps, TerrainGoesBlueBelowSeaLevelOnlyForStatedUnits) {
    const RampColour deepBlue{16, 40, 112}, lowland{48, 112, 64}, snow{255, 255, 255};
    const ElevationRange withSea = rangeOf(-200, 800, "m");
    // The range says "m" in both calls; the flag given to builtInRamp decides. With it the lowland
    // colour sits at elevation 0 and blue lies below; without it the lowland colour starts at the
    // lowest elevation, -200.
    const ResolvedRamp sea = resolveRamp(builtInRamp("terrain", withSea, true), withSea);
    EXPECT_EQ(colourAt(sea, -200), deepBlue);
    EXPECT_EQ(colourAt(sea, 0), lowland);
    EXPECT_EQ(colourAt(sea, 800), snow);
    const ResolvedRamp noUnit = resolveRamp(builtInRamp("terrain", withSea, false), withSea);
    EXPECT_EQ(colourAt(noUnit, -200), lowland);
    EXPECT_EQ(colourAt(noUnit, 800), snow);
    const ElevationRange picture = rangeOf(0, 255);
    for (const std::string& name : builtInRampNames()) {
        SCOPED_TRACE(name);
        const ResolvedRamp ramp = resolveRamp(builtInRamp(name, picture, false), picture);
        EXPECT_EQ(ramp.values.front(), 0);
        EXPECT_EQ(ramp.values.back(), 255);
    }
    const ResolvedRamp grey = resolveRamp(builtInRamp("grey", picture, false), picture);
    // Over 0..255 the grey ramp is the identity, so these levels come out unchanged.
    for (int level : {0, 1, 128, 254, 255}) EXPECT_EQ(colourAt(grey, level).g, level);
}

}  // namespace
