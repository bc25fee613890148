#pragma once

#include <optional>
#include <string>
#include <vector>

#include "read/load_pixel_grid.h"
#include "daylight/sun_position.h"
#include "render/light.h"
#include "solid/solid_options.h"
#include "survey/ground_profile.h"

// What the command line asks for besides showing pictures.
enum class InfoRequest { None, Help, Version };

// The command line, read.
struct Options {
    InfoRequest info = InfoRequest::None;
    // --shade: the view starts shaded, as if h had been pressed.
    bool shade = false;
    // --watch: the first picture is reloaded whenever it changes on disk.
    bool watch = false;
    // --map: the run starts in the map view, as elevation rasters do.
    bool map = false;
    // --plan: the run starts in the map view's plan, seen straight down.
    bool plan = false;
    // --probe: the read-out of the point under the pointer is shown from
    // the start, as after i.
    bool probe = false;
    // --keys: keys applied in order, through the keyboard's own actions,
    // before the first frame.
    std::string keys;
    // --output: the file (or, with a %d, the files) the frames are written
    // to, drawn without a window; --size: their size; --frames: how many
    // frames the run draws, the last of them written (or every one).
    std::string output;
    int width = 640;
    int height = 640;
    int frames = 1;
    bool sizeGiven = false;
    bool framesGiven = false;
    // --orbit DEGREES: the frames turn the view that far about the relief's
    // vertical axis, in equal steps, instead of spinning.
    double orbitDegrees = 0;
    bool orbitGiven = false;
    // --fps N: the frames a second of a video --output.
    int framesPerSecond = 30;
    bool framesPerSecondGiven = false;
    // --stl OUT: the solid of the relief is written to OUT instead of
    // showing it; --width, --base and --max-error shape it, and F9's too.
    std::string stlPath;
    // --mesh OUT: the relief's top is written to OUT as a mesh for other
    // tools, shaped by the solid's options, instead of showing it.
    std::string meshPath;
    SolidOptions solid;
    // --profile LINE OUT.csv: the heights along LINE are written to OUT.csv
    // instead of showing the relief.
    ProfileLine profileLine;
    std::string profilePath;
    // --contours [INTERVAL]: contour lines from the start, every INTERVAL
    // (0: the round one for the heights); --contours-out OUT: the lines
    // written to OUT instead of showing the relief.
    bool contours = false;
    double contourInterval = 0;
    std::string contoursPath;
    // --true-scale, --stretched, --ramp NAME or FILE, --light AZ,ALT. An
    // elevation model with a ground size starts at true scale, exaggerated
    // to show its relief, unless one of the first two says otherwise.
    bool trueScale = false;
    bool stretched = false;
    std::string ramp;
    Light light;
    // --water LEVEL: the water level the run starts with, in the heights'
    // unit.
    std::optional<double> water;
    // --shadows, --sky and --sky-radius R: the light casts shadows, the
    // shade follows the sky each point sees out to R ground units.
    bool shadows = false;
    bool sky = false;
    double skyRadius = 0;
    // --shade-out OUT.tif: the shade of every cell is written to OUT.tif
    // instead of showing the relief.
    std::string shadeOutPath;
    // --sun TIME: the light where the sun stands then over the raster.
    bool sunGiven = false;
    ZonedTime sunTime;
    // --layer FILE, any number of times: vector files draped on the relief.
    std::vector<std::string> layers;
    // The pictures, in order; a mosaic stands among them as its first tile.
    std::vector<std::string> pictures;
    // --mosaic FILE...: the tiles of one elevation model, every file after
    // the option up to the next option, and where the mosaic stands among
    // the pictures.
    // --memory MIB: the bytes the tiles of a raster too large for the grid
    // may hold.
    size_t memoryMib = 512;
    // --network-timeout S: how long a request to a server may take.
    int networkTimeout = 10;
    bool mosaicGiven = false;
    std::vector<std::string> mosaic;
    size_t mosaicAt = 0;
    // The program's name followed by GLUT's own options (-display NAME,
    // -geometry WxH+X+Y, -iconic, ...) as given, for glutInit.
    std::vector<std::string> glutArguments;
};

// One option of the program. Adding an option is adding a row to the table
// in options.cpp (and a field to Options for it to fill).
struct OptionEntry {
    const char* name;       // the long name, without its leading "--"
    char shortName;         // or 0
    const char* valueName;  // what the value is called in --help, or nullptr for a flag
    const char* help;
    // Takes the option (and its value) into options; on a value it refuses,
    // returns false with the reason.
    bool (*take)(Options& options, const char* value, std::string& reason);
    // An option that takes a second value, the argument after the first:
    // what it is called in --help and what takes it; when optional, only an
    // argument that is a number is taken.
    const char* secondValueName = nullptr;
    bool (*takeSecond)(Options& options, const char* value, std::string& reason) = nullptr;
    bool secondOptional = false;
};
const std::vector<OptionEntry>& optionTable();

// The sizes --size takes, in each direction.
constexpr int kSmallestOutputSide = 16;
constexpr int kLargestOutputSide = 8192;
constexpr int kMostFrames = 1000000;
constexpr int kMostFramesPerSecond = 1000;

// Reads argv. Options may stand anywhere among the pictures and must be
// spelt in full; "--" ends them, so that every argument after it is a
// picture. --help, -h and --version end the reading where they stand. On an
// unknown option, a missing value or a value refused, or --size or --frames
// without --output, returns false with the line that names it (without a
// newline) in problem.
bool parseOptions(int argc, char** argv, Options& options, std::string& problem);

// The files picture k of the command line is read from.
PictureSource pictureSource(const Options& options, size_t k);

// The usage line, "Usage: reliefscope ...", newline included.
extern const char* const kUsageLine;
