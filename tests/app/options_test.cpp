/*
 * Feeds argument lists to the command-line parser and checks either the options it fills in or the
 * exact words of its refusal. The parsing tests go through parse(), which puts the program's name
 * in front and hands back the verdict, the options and the problem text together. Tables that
 * expect success stop their test at the first row the parser refuses, since its options would then
 * mean little; tables that expect a refusal carry on to the next row. One more test walks the
 * option table itself, looking for repeated names and empty help texts.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/controls/options.h"

namespace {

// Joins the parser's return value to its two output arguments, so that a test can read one member
// straight from a call, as in parse(...).problem. ok has no value until parse() sets it; options
// starts out default-constructed, so a field that no argument touches still shows its default.
struct Parsed {
    bool ok;
    Options options;
    std::string problem;
};

// Takes the list by value because it changes it and because the parser wants writable char
// pointers. The name has to go in before the pointers are gathered: an insertion afterwards could
// move the strings and leave argv dangling. The strings die on return, so nothing in the returned
// options may point into them.
Parsed parse(std::vector<std::string> args) {
    args.insert(args.begin(), "reliefscope");
    std::vector<char*> argv;
    // By reference, since a copy made for each turn of the loop would be gone by the time the
    // parser reads its pointer.
    for (std::string& a : args) argv.push_back(a.data());
    // As in main, the entry after the last argument is null and isn't counted: for {"--shade"} the
    // parser gets a count of 2 and three pointers.
    argv.push_back(nullptr);
    Parsed parsed;
    parsed.ok = parseOptions(static_cast<int>(args.size()), argv.data(), parsed.options, parsed.problem);
    return parsed;
}

using Args = std::vector<std::string>;

// Each row is compared in all five fields, so a row about one option also checks that it leaves
// the others alone: {"--shade"} must turn shading on and still give no pictures, no keys and
// nothing extra for GLUT.
TEST(ParseOptions, TakesOptionsAnywhereAndPicturesInOrder) {
    // What the reading must give; each case changes what it names.
    struct Want {
        Args pictures;
        bool shade = false;
        std::string keys;
        // GLUT's list is an argument list of its own and starts with the program's name, even when
        // no option is meant for GLUT.
        Args glut = {"reliefscope"};
        InfoRequest info = InfoRequest::None;
    };
    const auto pictures = [](Args p) {
        Want w;
        w.pictures = std::move(p);
        return w;
    };
    // The helpers below start from pictures() and change one field, so a new default in Want
    // reaches all the rows at once.
    const auto shaded = [&](Args p) {
        Want w = pictures(std::move(p));
        w.shade = true;
        return w;
    };
    const auto keyed = [&](Args p, std::string keys) {
        Want w = pictures(std::move(p));
        w.keys = std::move(keys);
        return w;
    };
    const auto asking = [&](Args p, InfoRequest info) {
        Want w = pictures(std::move(p));
        w.info = info;
        return w;
    };
    // The picture stands between GLUT's options on the command line and has to be taken out, while
    // the options keep their order and their values: ":3" and "100x90+5+6" must not end up among
    // the pictures.
    Want glutOptions = pictures({"a.bmp"});
    glutOptions.glut = {"reliefscope", "-display", ":3", "-iconic", "-geometry", "100x90+5+6", "-sync"};
    // Lists without a picture are accepted here, so asking for one is not the parser's job. The
    // word after --keys is its value even if it looks like an option: "-display" there goes to the
    // keys and not to GLUT.
    const struct {
        Args args;
        Want want;
    } cases[] = {
        {{}, pictures({})},
        {{"a.bmp"}, pictures({"a.bmp"})},
        {{"--shade", "a.bmp"}, shaded({"a.bmp"})},
        {{"a.bmp", "--shade", "b.bmp"}, shaded({"a.bmp", "b.bmp"})},
        {{"a.bmp", "b.bmp", "--shade", "--shade"}, shaded({"a.bmp", "b.bmp"})},
        {{"--shade"}, shaded({})},
        // "--" ends the options: what follows is a picture, however named.
        {{"--", "--shade"}, pictures({"--shade"})},
        {{"a.bmp", "--", "-display", ":1", "-h", "--version"}, pictures({"a.bmp", "-display", ":1", "-h", "--version"})},
        {{"-", "--shade"}, shaded({"-"})},
        // GLUT's options go to GLUT as given.
        {{"-display", ":3", "a.bmp", "-iconic", "-geometry", "100x90+5+6", "-sync"}, glutOptions},
        {{"--keys", "vvpph ", "a.bmp"}, keyed({"a.bmp"}, "vvpph ")},
        {{"--keys=-display", "a.bmp", "--keys", "-display"}, keyed({"a.bmp"}, "-display")},
        {{"--keys", ""}, keyed({}, "")},
        // Help and version end the reading where they stand.
        {{"--help"}, asking({}, InfoRequest::Help)},
        {{"a.bmp", "-h", "--bogus"}, asking({"a.bmp"}, InfoRequest::Help)},
        {{"--version"}, asking({}, InfoRequest::Version)},
        {{"a.bmp", "--version", "--help"}, asking({"a.bmp"}, InfoRequest::Version)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Parsed parsed = parse(c.args);
        ASSERT_TRUE(parsed.ok) << parsed.problem;
        EXPECT_EQ(parsed.options.pictures, c.want.pictures);
        EXPECT_EQ(parsed.options.shade, c.want.shade);
        EXPECT_EQ(parsed.options.keys, c.want.keys);
        EXPECT_EQ(parsed.options.glutArguments, c.want.glut);
        EXPECT_EQ(parsed.options.info, c.want.info);
    }
}

// Without options the light stands at azimuth 315 and altitude 45. A given azimuth is brought into
// one turn: -45 + 360 gives 315, and 720.5 - 2 * 360 gives 0.5. The altitude is kept as given,
// with both ends of its range, 5 and 90, accepted.
TEST(ParseOptions, TakesTheTerrainOptions) {
    const struct {
        Args args;
        bool trueScale;
        std::string ramp;
        double azimuth, altitude;
        // Has a default so that only the row about --stretched needs to name it.
        bool stretched = false;
    } cases[] = {
        {{"a.tif"}, false, "", 315, 45},
        {{"--true-scale", "a.tif"}, true, "", 315, 45},
        {{"--ramp", "viridis", "a.tif"}, false, "viridis", 315, 45},
        {{"a.tif", "--ramp=my colours.txt"}, false, "my colours.txt", 315, 45},
        {{"--light", "90,30", "a.tif"}, false, "", 90, 30},
        {{"--light=-45,90", "a.tif"}, false, "", 315, 90},
        {{"--light", "720.5,5", "--true-scale", "--ramp", "grey"}, true, "grey", 0.5, 5},
        {{"a.tif", "--stretched"}, false, "", 315, 45, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Parsed parsed = parse(c.args);
        ASSERT_TRUE(parsed.ok) << parsed.problem;
        EXPECT_EQ(parsed.options.trueScale, c.trueScale);
        EXPECT_EQ(parsed.options.stretched, c.stretched);
        EXPECT_EQ(parsed.options.ramp, c.ramp);
        // Exact comparison of doubles works because the expected angles, 0.5 included, have exact
        // binary forms.
        EXPECT_EQ(parsed.options.light.azimuth, c.azimuth);
        EXPECT_EQ(parsed.options.light.altitude, c.altitude);
        // Neither the default light nor one set by --light may turn on the multidirectional flag.
        EXPECT_FALSE(parsed.options.light.multidirectional);
    }
}

// A radius of 0 means that none was given. It can't be mistaken for a real one, because
// "--sky-radius 0" is refused in the next test. The radius is accepted without --sky, as the last
// row shows.
TEST(ParseOptions, TakesShadowsSkyLightAndItsRadius) {
    const struct {
        Args args;
        bool shadows, sky;
        double radius;
    } cases[] = {
        {{"a.tif"}, false, false, 0},
        {{"--shadows", "a.tif"}, true, false, 0},
        {{"a.tif", "--sky"}, false, true, 0},
        {{"--sky-radius", "250.5", "--sky", "--shadows"}, true, true, 250.5},
        {{"--sky-radius=1e-3"}, false, false, 0.001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Parsed parsed = parse(c.args);
        ASSERT_TRUE(parsed.ok) << parsed.problem;
        EXPECT_EQ(parsed.options.shadows, c.shadows);
        EXPECT_EQ(parsed.options.sky, c.sky);
        EXPECT_EQ(parsed.options.skyRadius, c.radius);
    }
}

// Whole messages are compared, program name included, so a change of wording has to be made here
// too. A word with one dash is reported by its first letter, "-shade" as '-s', while one with two
// dashes is quoted in full. The altitudes 4 and 91 lie just outside the range whose ends the
// terrain test accepts.
TEST(ParseOptions, RefusesUnknownOptionsAndMissingValuesNamingThem) {
    const struct {
        Args args;
        std::string problem;
    } cases[] = {
        {{"--bogus", "a.bmp"}, "reliefscope: unknown option '--bogus'"},
        {{"a.bmp", "-x"}, "reliefscope: unknown option '-x'"},
        {{"-shade"}, "reliefscope: unknown option '-s'"},
        {{"--shaded"}, "reliefscope: unknown option '--shaded'"},
        {{"--Shade"}, "reliefscope: unknown option '--Shade'"},
        // Names are spelt in full: an abbreviation would change meaning as
        // options are added.
        {{"--sha", "a.bmp"}, "reliefscope: unknown option '--sha'"},
        {{"--h"}, "reliefscope: unknown option '--h'"},
        {{"--versions"}, "reliefscope: unknown option '--versions'"},
        {{"--ke", "v", "a.bmp"}, "reliefscope: unknown option '--ke'"},
        {{"--shade=yes", "a.bmp"}, "reliefscope: option '--shade' takes no value"},
        {{"a.bmp", "--keys"}, "reliefscope: option '--keys' needs a value"},
        {{"a.bmp", "-display"}, "reliefscope: option '-display' needs a value"},
        {{"-geometry"}, "reliefscope: option '-geometry' needs a value"},
        {{"--light", "300"}, "reliefscope: option '--light': needs AZIMUTH,ALTITUDE in degrees, the altitude from 5 "
                              "to 90, not '300'"},
        {{"--light", "300,4"}, "reliefscope: option '--light': needs AZIMUTH,ALTITUDE in degrees, the altitude from "
                                "5 to 90, not '300,4'"},
        {{"--light", "300,91"}, "reliefscope: option '--light': needs AZIMUTH,ALTITUDE in degrees, the altitude from "
                                 "5 to 90, not '300,91'"},
        {{"--light", "x,45"}, "reliefscope: option '--light': needs AZIMUTH,ALTITUDE in degrees, the altitude from 5 "
                               "to 90, not 'x,45'"},
        {{"--light", "10,45,"}, "reliefscope: option '--light': needs AZIMUTH,ALTITUDE in degrees, the altitude from "
                                 "5 to 90, not '10,45,'"},
        {{"--ramp", ""}, "reliefscope: option '--ramp': needs a ramp's name (terrain, viridis, grey) or a colour "
                         "file"},
        {{"--sky-radius", "0"}, "reliefscope: option '--sky-radius': needs a radius above 0 in ground units, not '0'"},
        {{"--sky-radius", "-30"}, "reliefscope: option '--sky-radius': needs a radius above 0 in ground units, not "
                                   "'-30'"},
        {{"--sky-radius", "nan"}, "reliefscope: option '--sky-radius': needs a radius above 0 in ground units, not "
                                   "'nan'"},
        {{"--sky-radius", "12m"}, "reliefscope: option '--sky-radius': needs a radius above 0 in ground units, not "
                                   "'12m'"},
        {{"--shadows=1"}, "reliefscope: option '--shadows' takes no value"},
        {{"--true-scale=1"}, "reliefscope: option '--true-scale' takes no value"},
        {{"--stretched", "a.tif", "--true-scale"}, "reliefscope: options '--true-scale' and '--stretched' cannot go "
                                                   "together"},
        // The first fault is named, even before a help option.
        {{"--bogus", "--help"}, "reliefscope: unknown option '--bogus'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Parsed parsed = parse(c.args);
        // Goes on after a failure, so that one run shows every row whose refusal has changed.
        EXPECT_FALSE(parsed.ok);
        EXPECT_EQ(parsed.problem, c.problem);
    }
}

// Without --size and --frames the output is 640x640 and one frame. The limits themselves, 16, 8192
// and 1000000, are accepted. Leading zeros don't make a number octal: "0012" is 12 and not 10, and
// "017x0016" is 17x16 and not 15x14.
TEST(ParseOptions, TakesTheOutputItsSizeAndFrames) {
    const struct {
        Args args;
        std::string output;
        int width, height, frames;
    } cases[] = {
        {{"--output", "o.png", "a.bmp"}, "o.png", 640, 640, 1},
        {{"a.bmp", "--output=o.png", "--size", "16x16", "--frames", "1000000"}, "o.png", 16, 16, 1000000},
        {{"--size=8192x8192", "--output", "o.png", "a.bmp"}, "o.png", 8192, 8192, 1},
        {{"--output", "t-%d.png", "--size", "8192x16", "--frames", "0012", "a.bmp"}, "t-%d.png", 8192, 16, 12},
        {{"--output", "%09d", "--size", "017x0016", "a.bmp"}, "%09d", 17, 16, 1},
        {{"--output", "turn-%03d-of-12.png", "--size", "640x480", "a.bmp"}, "turn-%03d-of-12.png", 640, 480, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Parsed parsed = parse(c.args);
        ASSERT_TRUE(parsed.ok) << parsed.problem;
        EXPECT_EQ(parsed.options.output, c.output);
        EXPECT_EQ(parsed.options.width, c.width);
        EXPECT_EQ(parsed.options.height, c.height);
        EXPECT_EQ(parsed.options.frames, c.frames);
        // The values of --output, --size and --frames must not be taken for pictures, whether
        // a.bmp comes before or after them.
        EXPECT_EQ(parsed.options.pictures, Args{"a.bmp"});
    }
}

// The defaults are 100 wide, a base of 2 and an error of 0. The measures are accepted without
// --stl, as the last row shows, unlike --size and --frames, which need --output. A lone "-" is a
// valid value for --stl, and 0 is a valid error.
TEST(ParseOptions, TakesTheSolidsFileAndMillimetres) {
    const struct {
        Args args;
        std::string stl;
        double width, base, maxError;
    } cases[] = {
        {{"a.bmp"}, "", 100, 2, 0},
        {{"--stl", "out.stl", "a.bmp"}, "out.stl", 100, 2, 0},
        {{"a.bmp", "--width=150", "--base", "0.5", "--max-error", "0.05", "--stl", "-"}, "-", 150, 0.5, 0.05},
        {{"--max-error", "0", "--width", "1e3", "a.bmp"}, "", 1000, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Parsed parsed = parse(c.args);
        ASSERT_TRUE(parsed.ok) << parsed.problem;
        EXPECT_EQ(parsed.options.stlPath, c.stl);
        EXPECT_EQ(parsed.options.solid.widthMm, c.width);
        EXPECT_EQ(parsed.options.solid.baseMm, c.base);
        EXPECT_EQ(parsed.options.solid.maxErrorMm, c.maxError);
        EXPECT_EQ(parsed.options.pictures, Args{"a.bmp"});
    }
}

// Some rows catch overflow: 4294967936 is 2^32 + 640 and 4294967297 is 2^32 + 1, so a reader that
// wrapped at 32 bits would take them for 640 and 1. In output names a % counts in the folder part
// too, and the number's width is one digit after a zero, which rules out %5d, %0d and %010d.
TEST(ParseOptions, RefusesEveryBadSizeCountAndName) {
    const std::string sizes = "is not WIDTHxHEIGHT from 16x16 to 8192x8192";
    const std::string counts = "is not a count of frames from 1 to 1000000";
    const std::string names = "may hold one %d or %0Nd (N from 1 to 9) and no other %";
    const struct {
        std::string option, value, problem;
    } cases[] = {
        {"--size", "0x0", sizes},       {"--size", "15x16", sizes},      {"--size", "16x15", sizes},
        {"--size", "8193x16", sizes},   {"--size", "16x8193", sizes},    {"--size", "99999x99999", sizes},
        {"--size", "640", sizes},       {"--size", "640x", sizes},       {"--size", "x640", sizes},
        {"--size", "-640x640", sizes},  {"--size", "+640x640", sizes},   {"--size", "640x640x2", sizes},
        {"--size", " 640x640", sizes},  {"--size", "640X640", sizes},    {"--size", "640x640 ", sizes},
        {"--size", "", sizes},          {"--size", "4294967936x640", sizes},
        {"--frames", "0", counts},      {"--frames", "-1", counts},      {"--frames", "1000001", counts},
        {"--frames", "abc", counts},    {"--frames", "1e3", counts},     {"--frames", "", counts},
        {"--frames", " 1", counts},     {"--frames", "4294967297", counts},
        {"--output", "a%s.png", names}, {"--output", "a%d%d.png", names}, {"--output", "a%5d.png", names},
        {"--output", "a%%.png", names}, {"--output", "a%", names},        {"--output", "a%0d.png", names},
        {"--output", "a%010d.png", names}, {"--output", "a%03d%.png", names},
        {"--output", "dir%/t-%03d.png", names},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option + " '" + c.value + "'");
        Args args = {"a.bmp", c.option, c.value};
        // A size or count needs --output, so a good one is added to keep the bad value the only
        // fault. The rows about --output bring their own.
        if (c.option != "--output") args.insert(args.end(), {"--output", "o.png"});
        const Parsed parsed = parse(args);
        EXPECT_FALSE(parsed.ok);
        EXPECT_EQ(parsed.problem, "reliefscope: option '" + c.option + "': '" + c.value + "' " + c.problem);
    }
    // An empty name has a message of its own, without the quoted value the table's messages carry,
    // so it is checked apart from the loop.
    EXPECT_EQ(parse({"--output", "", "a.bmp"}).problem, "reliefscope: option '--output': no file name");
    // The size and the count are the output's.
    EXPECT_EQ(parse({"--size", "64x64", "a.bmp"}).problem, "reliefscope: option '--size' needs --output");
    EXPECT_EQ(parse({"a.bmp", "--frames", "3"}).problem, "reliefscope: option '--frames' needs --output");
    EXPECT_EQ(parse({"a.bmp", "--orbit", "360"}).problem, "reliefscope: option '--orbit' needs --output");
    // The message names the two options in a fixed order: --stl comes first on this command line,
    // yet --output leads.
    EXPECT_EQ(parse({"a.bmp", "--stl", "a.stl", "--output", "a.png"}).problem,
              "reliefscope: options '--output' and '--stl' cannot go together");
}

// Compares each name with those before it, which covers every pair once. The names are kept as
// std::string, so the text is compared and not the address of a literal.
TEST(OptionTable, NamesEachOptionOnce) {
    std::vector<std::string> names;
    for (const OptionEntry& option : optionTable()) {
        for (const std::string& name : names) EXPECT_NE(name, option.name);
        names.push_back(option.name);
        // The help text must be there and hold at least one character; the pointer is tested
        // before it is read.
        EXPECT_TRUE(option.help && *option.help) << option.name;
    }
}

}  // namespace

namespace {

// A mosaic counts as one picture, listed under its first tile, while the full list of tiles is
// kept beside it. For "photo.jpg --mosaic a.tif b.tif --shade" the pictures are photo.jpg and
// a.tif, and the tiles a.tif and b.tif. An option ends the tiles, so heights.tif after --map is a
// picture of its own; "--" does not, and lets a tile's name begin with a dash.
TEST(ParseOptions, AMosaicTakesTheFilesAfterItUpToTheNextOption) {
    const struct {
        Args args;
        Args pictures;
        Args tiles;
        // The mosaic's index among the pictures, counted from 0: 1 when photo.jpg comes before it.
        size_t at;
    } cases[] = {
        {{"--mosaic", "a.tif", "b.tif"}, {"a.tif"}, {"a.tif", "b.tif"}, 0},
        {{"photo.jpg", "--mosaic", "a.tif", "b.tif", "--shade"}, {"photo.jpg", "a.tif"}, {"a.tif", "b.tif"}, 1},
        {{"--mosaic", "a.tif", "--map", "heights.tif"}, {"a.tif", "heights.tif"}, {"a.tif"}, 0},
        {{"--mosaic", "--", "-a.tif", "b.tif"}, {"-a.tif"}, {"-a.tif", "b.tif"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Parsed parsed = parse(c.args);
        ASSERT_TRUE(parsed.ok) << parsed.problem;
        EXPECT_EQ(parsed.options.pictures, c.pictures);
        EXPECT_EQ(parsed.options.mosaic, c.tiles);
        const PictureSource source = pictureSource(parsed.options, c.at);
        EXPECT_EQ(source.path, c.tiles.front());
        EXPECT_EQ(source.tiles, c.tiles);
        // The other pictures must stay plain files, though the options hold a list of tiles.
        for (size_t k = 0; k < c.pictures.size(); ++k)
            if (k != c.at) {
                EXPECT_FALSE(pictureSource(parsed.options, k).isMosaic());
            }
    }
    // An option straight after --mosaic leaves it without tiles, even if a file follows later. A
    // second --mosaic is refused and doesn't add to the first.
    const struct {
        Args args;
        const char* problem;
    } refused[] = {
        {{"--mosaic", "--shade", "a.tif"}, "reliefscope: option '--mosaic' needs at least one tile after it"},
        {{"--mosaic", "a.tif", "--mosaic", "b.tif"},
         "reliefscope: option '--mosaic': is given once, every tile after it"},
    };
    for (const auto& c : refused) {
        const Parsed parsed = parse(c.args);
        EXPECT_FALSE(parsed.ok);
        EXPECT_EQ(parsed.problem, c.problem);
    }
}

}  // namespace

namespace {

// Layers keep their order across both spellings, with a picture and another option between them.
// "-12.5" is the water level and not an unknown option.
TEST(ParseOptions, TakesLayersInOrderAndAWaterLevel) {
    const Parsed parsed = parse({"--layer", "a.gpx", "dem.tif", "--water", "-12.5", "--layer=b c.shp"});
    ASSERT_TRUE(parsed.ok) << parsed.problem;
    EXPECT_EQ(parsed.options.layers, (Args{"a.gpx", "b c.shp"}));
    EXPECT_EQ(parsed.options.water, -12.5);
    // With no --water the level is empty and not 0, since 0 is a height one may ask for.
    EXPECT_EQ(parse({"dem.tif"}).options.water, std::nullopt);
    // "nan" and "inf" are here because C's number readers accept them, so a check that the text is
    // a number would let them through.
    for (const char* bad : {"", "high", "12m", "nan", "inf"})
        EXPECT_EQ(parse({"--water", bad, "dem.tif"}).problem,
                  std::string("reliefscope: option '--water': needs a height in the heights' unit, not '") + bad + "'");
    EXPECT_EQ(parse({"--layer", "", "dem.tif"}).problem, "reliefscope: option '--layer': needs a file name");
}

}  // namespace
