/*
 * Reads the command line into Options through one table that gives each option its spelling, its
 * help and the function that takes its value. parseOptions first sets GLUT's arguments aside, then
 * walks the rest with getopt_long, calling the take function of each option it meets, and last
 * checks the options against one another. A take function stores what it accepts, or fills in a
 * reason and returns false; parseOptions puts the option's name before that reason and stops at
 * the first problem. Afterwards pictureSource tells whether a picture is a single file or the
 * mosaic.
 */
#include "app/controls/options.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <getopt.h>

#include "app/controls/output_pattern.h"
#include "mesh/mesh_format.h"
#include "survey/contour_lines.h"
#include "video/video_format.h"

namespace {

// Setting info ends parseOptions' loop before another argument is read, and the checks between
// options are skipped.
bool takeHelp(Options& options, const char*, std::string&) {
    options.info = InfoRequest::Help;
    return true;
}

bool takeVersion(Options& options, const char*, std::string&) {
    options.info = InfoRequest::Version;
    return true;
}

// An option without a value that switches on what it names.
template <bool Options::*switched>
bool takeSwitch(Options& options, const char*, std::string&) {
    options.*switched = true;
    return true;
}

bool takeKeys(Options& options, const char* value, std::string&) {
    options.keys = value;
    return true;
}

bool takeOutput(Options& options, const char* value, std::string& reason) {
    OutputPattern pattern;
    if (!parseOutputPattern(value, pattern, reason)) return false;
    VideoFormat video;
    std::string encoder;
    if (videoFormatOf(value, video) && pattern.numbered) {
        reason = "'" + std::string(value) + "' is a video, one file, and may hold no %d";
        return false;
    }
    // The encoder found is dropped: the question here is only whether there is one, so that its
    // absence is told before a frame is drawn.
    if (videoFormatOf(value, video) && !videoEncoderOf(video, encoder, reason)) return false;
    options.output = value;
    return true;
}

// A whole number from lowest to highest written in plain digits, read from
// text up to the first character that is not a digit.
bool readNumber(const char*& text, int lowest, int highest, int& number) {
    // The first character must be a digit, which refuses an empty text, a sign and a leading
    // space.
    if (*text < '0' || *text > '9') return false;
    long long value = 0;
    // Testing after each digit stops a long run of digits before value can overflow: with a
    // highest of 8192, "81920" is given up at its last digit.
    for (; *text >= '0' && *text <= '9'; ++text)
        if ((value = value * 10 + (*text - '0')) > highest) return false;
    // number is written before the lower bound is tested, so a refused 0 still lands in it;
    // callers that pass a field of options leave it changed when they fail.
    number = static_cast<int>(value);
    return number >= lowest;
}

bool takeSize(Options& options, const char* value, std::string& reason) {
    const char* text = value;
    int width = 0, height = 0;
    // The order matters, each part reading on from where the one before stopped: in "800x600" 800
    // is read, the x stepped over, then 600, and the text must end there. The first part that
    // fails stops the rest, so nothing is read past the end.
    if (!readNumber(text, kSmallestOutputSide, kLargestOutputSide, width) || *text++ != 'x' ||
        !readNumber(text, kSmallestOutputSide, kLargestOutputSide, height) || *text) {
        const std::string smallest = std::to_string(kSmallestOutputSide), largest = std::to_string(kLargestOutputSide);
        reason = "'" + std::string(value) + "' is not WIDTHxHEIGHT from " + smallest + "x" + smallest + " to " +
                 largest + "x" + largest;
        return false;
    }
    options.width = width;
    options.height = height;
    options.sizeGiven = true;
    return true;
}

bool takeFrames(Options& options, const char* value, std::string& reason) {
    const char* text = value;
    if (!readNumber(text, 1, kMostFrames, options.frames) || *text) {
        reason = "'" + std::string(value) + "' is not a count of frames from 1 to " + std::to_string(kMostFrames);
        return false;
    }
    // Noted apart from the count, so that --frames 1 without --output is still refused although 1
    // is also the default.
    options.framesGiven = true;
    return true;
}

bool takeFramesPerSecond(Options& options, const char* value, std::string& reason) {
    const char* text = value;
    if (!readNumber(text, 1, kMostFramesPerSecond, options.framesPerSecond) || *text) {
        reason = "'" + std::string(value) + "' is not a count of frames a second from 1 to " +
                 std::to_string(kMostFramesPerSecond);
        return false;
    }
    options.framesPerSecondGiven = true;
    return true;
}

bool takeOrbit(Options& options, const char* value, std::string& reason) {
    char* end = nullptr;
    const double degrees = std::strtod(value, &end);
    // strtod leaves end at value when it finds no number and short of the terminator when text
    // follows, as in "90deg"; it also reads "inf" and "nan", which isfinite refuses. Negative
    // angles and more than a full turn pass.
    if (end == value || *end != 0 || !std::isfinite(degrees)) {
        reason = std::string("needs a number of degrees, not '") + value + "'";
        return false;
    }
    options.orbitDegrees = degrees;
    options.orbitGiven = true;
    return true;
}

// The name of a file to write, which cannot be empty.
template <std::string Options::*path>
bool takeFileName(Options& options, const char* value, std::string& reason) {
    if (*value == 0) {
        reason = "needs a file name";
        return false;
    }
    options.*path = value;
    return true;
}

bool takeMesh(Options& options, const char* value, std::string& reason) {
    MeshFormat format;
    if (!meshFormatOf(value, format)) {
        reason = std::string("needs ") + kMeshFormatsWanted + ", not '" + value + "'";
        return false;
    }
    options.meshPath = value;
    return true;
}

// Millimetres, the whole value a number; above 0 or from 0 on. Past a
// kilometre the printed model's points would no longer be told apart as
// floats.
bool takeMillimetres(const char* value, bool zeroAllowed, double& taken, std::string& reason) {
    constexpr double kLargestMm = 1e6;
    char* end = nullptr;
    const double mm = std::strtod(value, &end);
    // Zero depends on the option: --max-error 0 keeps every point and --emboss 0 raises nothing,
    // while --width and --base must be above it.
    if (end == value || *end != 0 || !std::isfinite(mm) || mm < 0 || (mm == 0 && !zeroAllowed) || mm > kLargestMm) {
        reason = std::string("needs a number of millimetres ") + (zeroAllowed ? "from 0" : "above 0") +
                 " up to 1000000, not '" + value + "'";
        return false;
    }
    taken = mm;
    return true;
}

// Below this the cells of the widest grid are narrower than the smallest
// float that keeps its precision, and the solid's facets lose their area.
constexpr double kSmallestWidthMm = 1e-30;

bool takeWidth(Options& options, const char* value, std::string& reason) {
    if (!takeMillimetres(value, false, options.solid.widthMm, reason)) return false;
    if (options.solid.widthMm >= kSmallestWidthMm) return true;
    reason = std::string("needs at least 1e-30 millimetres, below which the solid's facets have no area, not '") +
             value + "'";
    return false;
}

// Without a base the lowest point would touch the bottom, and the solid
// would pinch there to nothing.
bool takeBase(Options& options, const char* value, std::string& reason) {
    return takeMillimetres(value, false, options.solid.baseMm, reason);
}

bool takeMaxError(Options& options, const char* value, std::string& reason) {
    return takeMillimetres(value, true, options.solid.maxErrorMm, reason);
}

bool takeEmboss(Options& options, const char* value, std::string& reason) {
    return takeMillimetres(value, true, options.solid.embossMm, reason);
}

bool takeWater(Options& options, const char* value, std::string& reason) {
    char* end = nullptr;
    const double level = std::strtod(value, &end);
    if (end == value || *end != 0 || !std::isfinite(level)) {
        reason = std::string("needs a height in the heights' unit, not '") + value + "'";
        return false;
    }
    options.water = level;
    return true;
}

bool takeLayer(Options& options, const char* value, std::string& reason) {
    if (*value == 0) {
        reason = "needs a file name";
        return false;
    }
    // Each --layer adds a file, where a repeated option such as --stl keeps its last value.
    options.layers.push_back(value);
    return true;
}

bool takeProfileLine(Options& options, const char* value, std::string& reason) {
    return parseProfileLine(value, options.profileLine, reason);
}

bool takeProfilePath(Options& options, const char* value, std::string& reason) {
    if (*value == 0) {
        reason = "needs a file name after the line";
        return false;
    }
    options.profilePath = value;
    return true;
}

bool takeContours(Options& options, const char*, std::string&) {
    options.contours = true;
    return true;
}

// Any number is taken here, so that a bad one is named; the range of the
// heights says later whether it gives too many lines.
bool takeContourInterval(Options& options, const char* value, std::string& reason) {
    // isNumber has already found the whole text to be a number, so no end is asked for; "-5", "0"
    // and "nan" pass there and are refused below by name.
    const double interval = std::strtod(value, nullptr);
    if (!(interval > 0) || !std::isfinite(interval)) {
        reason = std::string("the interval '") + value + "' is not a number above 0";
        return false;
    }
    options.contourInterval = interval;
    return true;
}

bool takeContoursPath(Options& options, const char* value, std::string& reason) {
    if (!isContourFileName(value)) {
        reason = std::string("needs a file name ending in .geojson or .gpkg, not '") + value + "'";
        return false;
    }
    options.contoursPath = value;
    return true;
}

// Whether text is a number, whole: what an optional second value must be.
bool isNumber(const char* text) {
    // Decides whether the argument after --contours is its interval or a picture: "10" is taken as
    // the interval, "dem.tif" is left to be read as a file.
    char* end = nullptr;
    std::strtod(text, &end);
    return end != text && *end == 0;
}

// A built-in ramp's name or a colour file, read once the options are.
bool takeRamp(Options& options, const char* value, std::string& reason) {
    if (*value == 0) {
        reason = "needs a ramp's name (terrain, viridis, grey) or a colour file";
        return false;
    }
    options.ramp = value;
    return true;
}

// AZ,ALT in degrees: any azimuth, an altitude from 5 to 90.
bool takeLight(Options& options, const char* value, std::string& reason) {
    char* end = nullptr;
    const double azimuth = std::strtod(value, &end);
    // In "315,45" the first strtod stops at the comma and the second reads from behind it to the
    // end. Without a comma second stays at end, and !comma refuses the value whatever the rest
    // holds.
    const bool comma = end != value && *end == ',';
    const char* second = comma ? end + 1 : end;
    const double altitude = comma ? std::strtod(second, &end) : 0;
    if (!comma || end == second || *end != 0 || !std::isfinite(azimuth) || !(altitude >= 5 && altitude <= 90)) {
        reason = std::string("needs AZIMUTH,ALTITUDE in degrees, the altitude from 5 to 90, not '") + value + "'";
        return false;
    }
    options.light.azimuth = turnedAzimuth(azimuth, 0);
    options.light.altitude = altitude;
    return true;
}

// Whole seconds from 1 to an hour.
bool takeNetworkTimeout(Options& options, const char* value, std::string& reason) {
    const char* text = value;
    if (!readNumber(text, 1, 3600, options.networkTimeout) || *text) {
        reason = "needs a whole number of seconds from 1 to 3600, not '" + std::string(value) + "'";
        return false;
    }
    return true;
}

// The tiles' budget: from 16 MiB, under which a window's tiles would not
// fit, to a terabyte.
bool takeMemory(Options& options, const char* value, std::string& reason) {
    const char* text = value;
    int mib = 0;
    if (!readNumber(text, 16, 1 << 20, mib) || *text) {
        reason = "needs a whole number of MiB from 16 to 1048576, not '" + std::string(value) + "'";
        return false;
    }
    options.memoryMib = static_cast<size_t>(mib);
    return true;
}

// ISO 8601 with its zone.
bool takeSun(Options& options, const char* value, std::string& reason) {
    if (!parseZonedTime(value, options.sunTime)) {
        reason = std::string("needs a date and time such as 2027-06-21T16:00+02:00, with its zone or Z, not '") +
                 value + "'";
        return false;
    }
    options.sunGiven = true;
    return true;
}

// Ground units above 0.
bool takeSkyRadius(Options& options, const char* value, std::string& reason) {
    char* end = nullptr;
    const double radius = std::strtod(value, &end);
    if (end == value || *end != 0 || !std::isfinite(radius) || !(radius > 0)) {
        reason = std::string("needs a radius above 0 in ground units, not '") + value + "'";
        return false;
    }
    options.skyRadius = radius;
    return true;
}

// The tiles follow, up to the next option; the mosaic stands where the
// option does among the pictures.
bool takeMosaic(Options& options, const char*, std::string& reason) {
    if (options.mosaicGiven) {
        reason = "is given once, every tile after it";
        return false;
    }
    options.mosaicGiven = true;
    // The pictures read so far give the place: after "a.png --mosaic" it is 1, the second picture.
    options.mosaicAt = options.pictures.size();
    return true;
}

// GLUT's own options: taken out before the program's are read, kept for
// glutInit.
struct GlutOption {
    const char* name;
    bool takesValue;
};
// Left in place, these would confuse getopt_long, which reads a word after a single dash as a row
// of one-letter options: -display as d, i, s and so on.
constexpr GlutOption kGlutOptions[] = {{"-display", true}, {"-geometry", true}, {"-direct", false},
                                       {"-indirect", false}, {"-iconic", false}, {"-gldebug", false},
                                       {"-sync", false}};

const GlutOption* glutOptionNamed(const char* arg) {
    for (const GlutOption& option : kGlutOptions)
        if (std::strcmp(arg, option.name) == 0) return &option;
    return nullptr;
}

// How many of the arguments after arg are its values, when arg is one of
// the program's options that takes them from there.
int valuesFollowing(const char* arg) {
    // Needed so that a value spelled like a GLUT option stays a value: in "--keys -sync" the
    // second word belongs to --keys. A value joined by an equals sign, as in "--size=800x600",
    // matches no name here and gives 0, since nothing of it follows.
    for (const OptionEntry& entry : optionTable()) {
        if (!entry.valueName) continue;
        const bool named = (arg[0] == '-' && arg[1] == '-' && std::strcmp(arg + 2, entry.name) == 0) ||
                           (entry.shortName && arg[0] == '-' && arg[1] == entry.shortName && arg[2] == 0);
        if (named) return entry.secondValueName ? 2 : 1;
    }
    return 0;
}

// Moves GLUT's options out of args into glut, up to a "--".
bool separateGlutOptions(std::vector<std::string>& args, std::vector<std::string>& glut, std::string& problem) {
    // The program's name comes first and is kept unread, so args must not be empty.
    std::vector<std::string> kept{args.front()};
    size_t k = 1;
    for (; k < args.size() && args[k] != "--"; ++k) {
        const GlutOption* option = glutOptionNamed(args[k].c_str());
        if (!option) {
            kept.push_back(args[k]);
            // The values go along unread, two for --profile, but no further than the last
            // argument; a missing one is left for parseOptions to report.
            for (int values = valuesFollowing(args[k].c_str()); values > 0 && k + 1 < args.size(); --values)
                kept.push_back(args[++k]);
            continue;
        }
        glut.push_back(args[k]);
        if (!option->takesValue) continue;
        if (k + 1 == args.size()) {
            problem = "reliefscope: option '" + args[k] + "' needs a value";
            return false;
        }
        glut.push_back(args[++k]);
    }
    // From "--" on everything is kept as it stands, the "--" itself included, which getopt_long
    // needs to see. Without one, k has reached the end and nothing is added.
    kept.insert(kept.end(), args.begin() + static_cast<std::ptrdiff_t>(k), args.end());
    args = kept;
    return true;
}

// getopt_long also takes unambiguous abbreviations of long names; the
// program does not, so that no abbreviation stops working when an option
// is added.
bool spelledInFull(const char* token, const char* name) {
    const size_t length = std::strlen(name);
    // strncmp must match first: only then is the token long enough for the character after the
    // name to be read. That character tells "--size" and "--size=8x8" from a longer word; "--siz"
    // fails already in strncmp.
    return token[0] == '-' && token[1] == '-' && std::strncmp(token + 2, name, length) == 0 &&
           (token[2 + length] == 0 || token[2 + length] == '=');
}

}  // namespace

const char* const kUsageLine = "Usage: reliefscope [OPTION]... PICTURE [HEIGHTS]\n";

const std::vector<OptionEntry>& optionTable() {
    // The fields in order: name, short letter or 0, first value's name or null, help, take
    // function; then, for a second value, its name, its take function and whether it may be left
    // out. Sizes, defaults and keys in the help texts are typed by hand and must be kept in step
    // with the code.
    static const std::vector<OptionEntry> table = {
        {"shade", 0, nullptr, "start with the relief shaded (as key h does)", takeSwitch<&Options::shade>},
        {"output", 0, "OUT.png", "draw without a window, write the last frame to OUT.png; a %d\n"
                                 "or %03d in OUT writes each frame under its number; OUT.mp4\n"
                                 "(H.264), .webm (VP9) or .gif writes every frame as a video",
         takeOutput},
        {"size", 0, "WxH", "the frames' size (640x640; from 16x16 to 8192x8192)", takeSize},
        {"frames", 0, "N", "the frames to draw, as the window draws them (1)", takeFrames},
        {"fps", 0, "N", "the frames a second of a video OUT (30)", takeFramesPerSecond},
        {"orbit", 0, "DEGREES", "turn the frames that far about the relief's vertical axis, in equal\n"
                                "steps at the view's tilt, instead of spinning (360 loops)",
         takeOrbit},
        {"true-scale", 0, nullptr, "start at true scale, heights exactly as long as the ground",
         takeSwitch<&Options::trueScale>},
        {"stretched", 0, nullptr, "start with the heights stretched from lowest to highest (as key t does)",
         takeSwitch<&Options::stretched>},
        {"ramp", 0, "NAME|FILE", "colour by height: terrain, viridis, grey, or a colour file's stops (key c)",
         takeRamp},
        {"light", 0, "AZ,ALT", "the light's azimuth and altitude in degrees (315,45)", takeLight},
        {"shadows", 0, nullptr, "shaded, the light casting shadows (as key o does)", takeSwitch<&Options::shadows>},
        {"sky", 0, nullptr, "shaded, valleys darker by the sky they see (as key u does)", takeSwitch<&Options::sky>},
        {"sky-radius", 0, "R", "how far sky light looks for the horizon, in ground units\n"
                               "(metres, or a picture's pixels; a tenth of the longer side)",
         takeSkyRadius},
        {"sun", 0, "TIME", "the light where the sun stands at TIME over the raster's middle, such as\n"
                           "2027-06-21T16:00+02:00 (keys < and > move it 30 minutes)",
         takeSun},
        {"shade-out", 0, "OUT.tif", "write the shade of every cell as a GeoTIFF of Float32 and exit",
         takeFileName<&Options::shadeOutPath>},
        {"map", 0, nullptr, "start in the map view (as key Tab does)", takeSwitch<&Options::map>},
        {"plan", 0, nullptr, "start in the plan view, the map seen straight down (as key T does)",
         takeSwitch<&Options::plan>},
        {"probe", 0, nullptr, "show the point under the pointer from the start (as key i does)",
         takeSwitch<&Options::probe>},
        {"mosaic", 0, nullptr, "read the files after it, up to the next option, as tiles of one elevation\n"
                               "model, joined by their place on the map",
         takeMosaic},
        {"memory", 0, "MIB", "the memory the tiles of a raster too large for the grid may take (512)",
         takeMemory},
        {"network-timeout", 0, "S", "give up a request to a server after S seconds, then ask twice more (10)",
         takeNetworkTimeout},
        {"watch", 0, nullptr, "reload the first picture by itself whenever it changes on disk",
         takeSwitch<&Options::watch>},
        {"keys", 0, "KEYS", "press KEYS, in order, before the first frame, such as \"vvpph \"", takeKeys},
        {"water", 0, "LEVEL", "start with water up to LEVEL, in the heights' unit (keys w, W)", takeWater},
        {"layer", 0, "FILE", "drape the lines and places of a GPX, GeoJSON, KML, shapefile or\n"
                             "GeoPackage file on the relief; any number of times (key y)",
         takeLayer},
        {"stl", 0, "OUT", "write the relief as a solid to print, a binary STL file, and exit",
         takeFileName<&Options::stlPath>},
        {"mesh", 0, "OUT", "write the relief's top for other tools and exit, by OUT's extension:\n"
                           ".glb, .gltf, .ply, .obj with a .mtl and a .png; .3mf: the solid in colour",
         takeMesh},
        {"width", 0, "MM", "the solid's longest side, in millimetres (100)", takeWidth},
        {"base", 0, "MM", "the solid under the relief's lowest point, in millimetres (2)", takeBase},
        {"max-error", 0, "MM", "simplify the solid's top to within MM of every point (0: keep all)",
         takeMaxError},
        {"emboss", 0, "MM", "raise the lines of --layer MM on the solid's top, 1 mm wide (0: not)", takeEmboss},
        {"profile", 0, "X1,Y1,X2,Y2", "write the heights along the line, in map coordinates (px:C1,R1,C2,R2\n"
                                      "in pixels), to OUT.csv, and exit",
         takeProfileLine, "OUT.csv", takeProfilePath},
        {"contours", 0, nullptr, "start with contour lines, every INTERVAL of the heights' unit (key n)",
         takeContours, "[INTERVAL]", takeContourInterval, true},
        {"contours-out", 0, "OUT.geojson|OUT.gpkg", "write the contour lines to OUT, with an elevation field, and exit",
         takeContoursPath},
        {"help", 'h', nullptr, "print this help and exit", takeHelp},
        {"version", 0, nullptr, "print the version and exit", takeVersion},
    };
    return table;
}

bool parseOptions(int argc, char** argv, Options& options, std::string& problem) {
    // Copies, because getopt_long takes changeable pointers and the arguments are regrouped; the
    // caller's argv stays as it was.
    std::vector<std::string> args(argv, argv + argc);
    options.glutArguments = {args.front()};
    if (!separateGlutOptions(args, options.glutArguments, problem)) return false;

    const std::vector<OptionEntry>& table = optionTable();
    std::vector<option> longOptions;
    // '-' keeps the arguments in their order, pictures returned as 1; ':'
    // tells a missing value from an unknown option.
    std::string shortOptions = "-:";
    // longOptions keeps the table's order, so the index getopt_long reports serves as an index
    // into table. With a null flag and 0 as its value, a long option it recognizes returns the
    // code 0, and only the index tells which one it is.
    for (const OptionEntry& entry : table) {
        longOptions.push_back({entry.name, entry.valueName ? required_argument : no_argument, nullptr, 0});
        if (entry.shortName) shortOptions += std::string(1, entry.shortName) + (entry.valueName ? ":" : "");
    }
    // getopt_long finds the end of the list by an entry of zeros.
    longOptions.push_back({});

    // These point into the strings of args, which must not be changed or grow while list is in
    // use.
    std::vector<char*> pointers;
    for (std::string& arg : args) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    const int count = static_cast<int>(args.size());
    char** list = pointers.data();

    // Silences getopt's own messages, as problem carries the text instead.
    opterr = 0;
    optind = 0;  // getopt starts afresh
    // getopt_long sets index only for a long option. The loop puts it back to -1 each round, or a
    // picture or -h after --watch would still carry the index of --watch.
    int index = -1;
    // Files after --mosaic are its tiles until another option comes.
    bool inMosaic = false;
    // info is tested before the next argument is fetched, so "--help --bogus" asks for help, while
    // "--bogus --help" fails on the first.
    for (int code; options.info == InfoRequest::None &&
                   (code = getopt_long(count, list, shortOptions.c_str(), longOptions.data(), &index)) != -1;
         index = -1) {
        if (code == 1) {
            (inMosaic ? options.mosaic : options.pictures).push_back(optarg);
            continue;
        }
        // The token that named the option: the last one read, or the one
        // before it when the value stood apart.
        const char* token = list[optind - 1];
        // The pointers are compared, not the texts. For "--size 800x600" optarg is the last
        // argument itself, so the option stands one before; for "--size=800x600" it points inside
        // the last argument, which is then the token.
        if (optarg && optarg == list[optind - 1]) token = list[optind - 2];
        // getopt_long answers '?' both for an unknown name and for a value joined to an option
        // that takes none, and optopt is 0 in both. The table tells them apart: "--watch=1" gets
        // the message below, "--bogus=1" goes on to the next test.
        if (code == '?' && !optopt && std::strchr(token, '=')) {
            const std::string name(token, std::strchr(token, '='));
            for (const OptionEntry& entry : table)
                if (!entry.valueName && name == std::string("--") + entry.name) {
                    problem = "reliefscope: option '" + name + "' takes no value";
                    return false;
                }
        }
        // An abbreviation that getopt_long has resolved counts as unknown: "--vers" comes back
        // with the index of version but is not spelled in full.
        if (code == '?' || (index >= 0 && !spelledInFull(token, table[static_cast<size_t>(index)].name))) {
            // optopt holds the letter when a short option is unknown, so "-x" is named by its
            // letter; for a long one it is 0 and the whole token is shown.
            problem = optopt && code == '?' ? "reliefscope: unknown option '-" + std::string(1, static_cast<char>(optopt)) + "'"
                                            : "reliefscope: unknown option '" + std::string(token) + "'";
            return false;
        }
        if (code == ':') {
            problem = "reliefscope: option '" + std::string(token) + "' needs a value";
            return false;
        }
        const OptionEntry* entry = nullptr;
        for (const OptionEntry& candidate : table)
            if (index >= 0 ? &candidate == &table[static_cast<size_t>(index)] : candidate.shortName == code)
                entry = &candidate;
        std::string reason;
        // optind is the next argument not yet read. A required second value takes whatever stands
        // there, an optional one only a number.
        const bool secondGiven = entry->secondValueName && optind < count &&
                                 (!entry->secondOptional || isNumber(list[optind]));
        if (entry->secondValueName && !entry->secondOptional && !secondGiven) {
            problem = "reliefscope: option '--" + std::string(entry->name) + "' needs " + entry->secondValueName +
                      " after " + entry->valueName;
            return false;
        }
        // The first value is taken before the second, and a failure there leaves the second alone.
        // optind++ steps over the second value, so that getopt_long does not return it as a
        // picture.
        if (!entry->take(options, optarg, reason) ||
            (secondGiven && !entry->takeSecond(options, list[optind++], reason))) {
            problem = "reliefscope: option '--" + std::string(entry->name) + "': " + reason;
            return false;
        }
        // Every option but --mosaic closes the list of tiles: after "--mosaic a b --watch c" the
        // tiles are a and b, and c is a picture.
        inMosaic = entry->take == takeMosaic;
    }
    if (options.info != InfoRequest::None) return true;
    // What is left came after "--", where getopt_long stops. These files still join the mosaic
    // when --mosaic was the last option.
    for (int k = optind; k < count; ++k) (inMosaic ? options.mosaic : options.pictures).push_back(list[k]);
    if (options.mosaicGiven) {
        if (options.mosaic.empty()) {
            problem = "reliefscope: option '--mosaic' needs at least one tile after it";
            return false;
        }
        // The first tile stands for the whole mosaic at its place among the pictures: "a.png
        // --mosaic t1 t2" gives the pictures a.png and t1, with mosaicAt 1, which pictureSource
        // later uses.
        options.pictures.insert(options.pictures.begin() + static_cast<std::ptrdiff_t>(options.mosaicAt),
                                options.mosaic.front());
    }
    // Checks between two options wait until here, because either may come first on the command
    // line. --emboss 0 raises nothing and needs no layer.
    if (options.solid.embossMm > 0 && options.layers.empty()) {
        problem = "reliefscope: option '--emboss' needs --layer";
        return false;
    }
    if (options.output.empty() && (options.sizeGiven || options.framesGiven || options.orbitGiven)) {
        problem = std::string("reliefscope: option '") +
                  (options.sizeGiven ? "--size" : options.framesGiven ? "--frames" : "--orbit") + "' needs --output";
        return false;
    }
    VideoFormat video;
    const bool asVideo = videoFormatOf(options.output, video);
    if (options.framesPerSecondGiven && !asVideo) {
        problem = "reliefscope: option '--fps' needs a video --output (.mp4, .webm or .gif)";
        return false;
    }
    if (asVideo && needsEvenSize(video) && (options.width % 2 != 0 || options.height % 2 != 0)) {
        problem = "reliefscope: option '--size': a .mp4 or .webm video needs an even width and height, not " +
                  std::to_string(options.width) + "x" + std::to_string(options.height);
        return false;
    }
    // Each of these runs without a window, and a run does one of them.
    const std::pair<const char*, bool> runs[] = {
        {"--output", !options.output.empty()}, {"--stl", !options.stlPath.empty()},
        {"--profile", !options.profilePath.empty()}, {"--mesh", !options.meshPath.empty()},
        {"--contours-out", !options.contoursPath.empty()},
        {"--shade-out", !options.shadeOutPath.empty()}};
    const char* first = nullptr;
    // The second run asked for ends the loop, so the message names the first two in the order of
    // runs, whatever their order on the command line.
    for (const auto& [name, asked] : runs) {
        if (!asked) continue;
        if (first) {
            problem = std::string("reliefscope: options '") + first + "' and '" + name + "' cannot go together";
            return false;
        }
        first = name;
    }
    if (options.trueScale && options.stretched) {
        problem = "reliefscope: options '--true-scale' and '--stretched' cannot go together";
        return false;
    }
    return true;
}

// k counts in options.pictures after parseOptions has put the first tile in, and must be below its
// size. At mosaicAt the result carries every tile; elsewhere the list of tiles is empty.
PictureSource pictureSource(const Options& options, size_t k) {
    if (options.mosaicGiven && k == options.mosaicAt) return {options.mosaic.front(), options.mosaic};
    return {options.pictures[k], {}};
}
