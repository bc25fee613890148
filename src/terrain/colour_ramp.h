#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "grid/pixel_grid.h"

// Colours given to heights: stops at elevations (or at shares of the data's
// range) with colours between them interpolated linearly.
//
// A colour is four bytes, though three are used: a colour of three bytes worked out
// channel by channel comes back through memory, read as a whole before the
// channels' writes are done, which stalls every cell a ramp colours.
struct alignas(4) RampColour {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const RampColour& other) const { return r == other.r && g == other.g && b == other.b; }
};

struct RampStop {
    double value = 0;
    // value is a percentage of the data's range, from its lowest value.
    bool percent = false;
    RampColour colour;
};

struct ColourRamp {
    std::string name;
    std::vector<RampStop> stops;
    // The colour of points without data; without one they are not drawn.
    bool hasNoDataColour = false;
    RampColour noDataColour;
};

// Reads a colour file's text: lines of "elevation R G B [A]", the elevation
// a number, "N%" for a share of the range or "nv" for points without data,
// the fields apart by spaces, tabs, commas or colons; "#" starts a comment.
// Alpha is read and checked, and ignored: the relief is opaque. On failure
// sets error ("line 4: ...", or what is wrong with the whole text) and
// returns false.
bool parseColourFile(const std::string& text, ColourRamp& ramp, std::string& error);

// Reads the colour file at path (at most 1 MiB) as parseColourFile does.
bool readColourFile(const std::string& path, ColourRamp& ramp, std::string& error);

// The ramps the viewer has of its own, by name: "terrain", "viridis",
// "grey".
const std::vector<std::string>& builtInRampNames();
bool isBuiltInRamp(const std::string& name);

// A built-in ramp for heights over range. The terrain ramp's greens,
// browns, greys and white span the range; for data that reaches below 0 and
// states its vertical unit, blues go below sea level and the land colours
// from 0 up.
ColourRamp builtInRamp(const std::string& name, const ElevationRange& range, bool statesUnit);

// A ramp's stops as values of data over range (percentages resolved), in
// rising order, with the colour of each. A ramp without stops, which no
// colour can be read from, throws std::invalid_argument.
struct ResolvedRamp {
    std::vector<double> values;
    std::vector<RampColour> colours;
    bool hasNoDataColour = false;
    RampColour noDataColour;
};
ResolvedRamp resolveRamp(const ColourRamp& ramp, const ElevationRange& range);

// The colour at value: a stop's own at its value (the later one where two
// stops share a value), the first below the first stop and the last above
// the last, each channel interpolated linearly between and rounded.
RampColour colourAt(const ResolvedRamp& ramp, double value);
