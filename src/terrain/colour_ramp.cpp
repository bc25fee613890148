#include "terrain/colour_ramp.h"

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <stdexcept>
#include <utility>

#include "files/input_file.h"

namespace {

constexpr uint64_t kMaxColourFileBytes = uint64_t{1} << 20;

// A channel between two stops' channels, 0 to 255, to the nearest whole
// number, halves away from zero as std::lround has it, without a call into
// the library for each channel of each cell.
int roundedByte(double channel) {
    const int whole = static_cast<int>(channel);  // towards zero
    const double rest = channel - whole;           // exact, below 1 in size
    return whole + (rest >= 0.5) - (rest <= -0.5);
}

std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    for (char c : line.substr(0, line.find('#'))) {
        if (c == ' ' || c == '\t' || c == ',' || c == ':' || c == '\r') {
            if (!field.empty()) fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    if (!field.empty()) fields.push_back(field);
    return fields;
}

bool numberOf(const std::string& text, double& value) {
    errno = 0;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // Up to the field's end: a NUL inside it ends strtod's reading too.
    return end != text.c_str() && end == text.c_str() + text.size() && errno == 0 && std::isfinite(value);
}

// The colours the field's command-line tools know by name, with X11's
// values, whatever their case; false for any other name.
bool namedColour(std::string name, RampColour& colour) {
    static const struct {
        const char* name;
        RampColour colour;
    } kNamed[] = {
        {"white", {255, 255, 255}}, {"black", {0, 0, 0}},       {"red", {255, 0, 0}},       {"green", {0, 255, 0}},
        {"blue", {0, 0, 255}},      {"yellow", {255, 255, 0}},  {"magenta", {255, 0, 255}}, {"cyan", {0, 255, 255}},
        {"aqua", {0, 255, 255}},    {"grey", {190, 190, 190}},  {"gray", {190, 190, 190}},  {"orange", {255, 165, 0}},
        {"brown", {165, 42, 42}},   {"purple", {160, 32, 240}}, {"violet", {238, 130, 238}}, {"indigo", {75, 0, 130}},
    };
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& named : kNamed)
        if (name == named.name) {
            colour = named.colour;
            return true;
        }
    return false;
}

// One line's stop, or the reason it is none.
bool stopOf(const std::vector<std::string>& fields, RampStop& stop, bool& noData, std::string& error) {
    double number = 0;
    const bool named = fields.size() == 2 && !numberOf(fields[1], number);
    if (named && !namedColour(fields[1], stop.colour)) {
        error = "not a colour's name: " + fields[1];
        return false;
    }
    if (fields.size() < 4 && !named) {
        error = "too few numbers, elevation R G B [A] wanted";
        return false;
    }
    if (fields.size() > 5) {
        error = "too many numbers, elevation R G B [A] wanted";
        return false;
    }
    std::string elevation = fields[0];
    noData = elevation == "nv";
    stop.percent = !noData && elevation.back() == '%';
    if (stop.percent) elevation.pop_back();
    if (!noData && !numberOf(elevation, stop.value)) {
        error = "not an elevation: " + fields[0];
        return false;
    }
    if (named) return true;
    uint8_t channels[4] = {0, 0, 0, 255};
    for (size_t k = 1; k < fields.size(); ++k) {
        double channel = 0;
        if (!numberOf(fields[k], channel) || channel < 0 || channel > 255 || channel != std::floor(channel)) {
            error = "colour value " + fields[k] + " is not a whole number in 0..255";
            return false;
        }
        channels[k - 1] = static_cast<uint8_t>(channel);
    }
    stop.colour = RampColour{channels[0], channels[1], channels[2]};
    return true;
}

RampStop percentStop(double percent, uint8_t r, uint8_t g, uint8_t b) { return {percent, true, {r, g, b}}; }

// Lowland greens through browns and greys to snow.
const std::vector<RampStop> kLandStops = {
    percentStop(0, 48, 112, 64),   percentStop(15, 104, 160, 72),  percentStop(35, 200, 188, 112),
    percentStop(55, 152, 112, 72), percentStop(75, 136, 128, 120), percentStop(90, 200, 200, 200),
    percentStop(100, 255, 255, 255),
};
// Deep water to the shallows.
const std::vector<RampStop> kSeaStops = {percentStop(0, 16, 40, 112), percentStop(100, 136, 184, 232)};
// Perceptually even and readable without telling red from green: the
// viridis colour map's values at every eighth of the range.
const std::vector<RampStop> kViridisStops = {
    percentStop(0, 68, 1, 84),        percentStop(12.5, 72, 40, 120),   percentStop(25, 62, 74, 137),
    percentStop(37.5, 49, 104, 142),  percentStop(50, 38, 130, 142),    percentStop(62.5, 31, 158, 137),
    percentStop(75, 53, 183, 121),    percentStop(87.5, 109, 205, 89),  percentStop(100, 253, 231, 37),
};
const std::vector<RampStop> kGreyStops = {percentStop(0, 0, 0, 0), percentStop(100, 255, 255, 255)};

// stops, given as percentages, placed absolutely from low to high.
void appendSpanning(std::vector<RampStop>& into, const std::vector<RampStop>& stops, double low, double high) {
    for (RampStop stop : stops) {
        stop.value = low + stop.value / 100 * (high - low);
        stop.percent = false;
        into.push_back(stop);
    }
}

// Heights are floats: the widest range a raster's can span.
constexpr double kWidestHeightRange = 2.0 * std::numeric_limits<float>::max();

// Whether elevations from first to last, percentages of the range or not,
// stay numbers once made levels of the heights (shares of the range, times
// 255): beyond, colours would come from infinities and NaNs.
bool spanIsANumber(double first, double last, bool percent) {
    const double span = last - first;
    return std::isfinite((percent ? span / 100 * kWidestHeightRange : span) * 255);
}

}  // namespace

bool parseColourFile(const std::string& text, ColourRamp& ramp, std::string& error) {
    ColourRamp parsed;
    size_t lineNumber = 0;
    // The first and the last elevation of each kind, absolute and percent:
    // the next of that kind may not go below the last, nor so far from the
    // first that their span is no number.
    std::map<bool, std::pair<double, std::string>> firstOfKind;
    std::map<bool, double> lastOfKind;
    bool anyLine = false;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        ++lineNumber;
        const std::vector<std::string> fields = fieldsOf(text.substr(start, end - start));
        start = end + 1;
        if (fields.empty()) continue;
        anyLine = true;
        RampStop stop;
        bool noData = false;
        std::string why;
        if (!stopOf(fields, stop, noData, why)) {
            error = "line " + std::to_string(lineNumber) + ": " + why;
            return false;
        }
        if (noData) {
            parsed.hasNoDataColour = true;
            parsed.noDataColour = stop.colour;
            continue;
        }
        const auto last = lastOfKind.find(stop.percent);
        if (last != lastOfKind.end() && stop.value < last->second) {
            error = "line " + std::to_string(lineNumber) + ": elevations must not fall, " + fields[0] +
                    " comes after a higher one";
            return false;
        }
        const auto& first = firstOfKind.emplace(stop.percent, std::pair{stop.value, fields[0]}).first->second;
        if (!spanIsANumber(first.first, stop.value, stop.percent)) {
            error = "line " + std::to_string(lineNumber) + ": elevations from " + first.second + " to " + fields[0] +
                    " span more than a number can hold";
            return false;
        }
        lastOfKind[stop.percent] = stop.value;
        parsed.stops.push_back(stop);
    }
    if (!anyLine) {
        error = "holds no colour stops";
        return false;
    }
    if (parsed.stops.size() < 2) {
        error = "has fewer than two colour stops";
        return false;
    }
    ramp = std::move(parsed);
    return true;
}

bool readColourFile(const std::string& path, ColourRamp& ramp, std::string& error) {
    InputFile file;
    FileBytes bytes;
    if (!file.open(path, AcceptedFiles::FilesAndPipes, error) || !file.readUpTo(kMaxColourFileBytes + 1, bytes, error))
        return false;
    if (bytes.size() > kMaxColourFileBytes) {
        error = "larger than the 1 MiB a colour file may take";
        return false;
    }
    if (!parseColourFile(std::string(bytes.begin(), bytes.end()), ramp, error)) return false;
    ramp.name = path;
    return true;
}

const std::vector<std::string>& builtInRampNames() {
    static const std::vector<std::string> names = {"terrain", "viridis", "grey"};
    return names;
}

bool isBuiltInRamp(const std::string& name) {
    const std::vector<std::string>& names = builtInRampNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

ColourRamp builtInRamp(const std::string& name, const ElevationRange& range, bool statesUnit) {
    ColourRamp ramp;
    ramp.name = name;
    if (name == "viridis") {
        ramp.stops = kViridisStops;
    } else if (name == "grey") {
        ramp.stops = kGreyStops;
    } else if (statesUnit && range.low < 0) {
        appendSpanning(ramp.stops, kSeaStops, range.low, std::min(range.high, 0.0));
        if (range.high > 0) appendSpanning(ramp.stops, kLandStops, 0, range.high);
    } else {
        ramp.stops = kLandStops;
    }
    return ramp;
}

ResolvedRamp resolveRamp(const ColourRamp& ramp, const ElevationRange& range) {
    // Every colour is read from the stops: without one there is none to give.
    if (ramp.stops.empty()) throw std::invalid_argument("the colour ramp " + ramp.name + " has no stops");
    std::vector<RampStop> stops = ramp.stops;
    for (RampStop& stop : stops)
        if (stop.percent) stop.value = range.low + stop.value / 100 * (range.high - range.low);
    std::stable_sort(stops.begin(), stops.end(),
                     [](const RampStop& a, const RampStop& b) { return a.value < b.value; });
    ResolvedRamp resolved;
    for (const RampStop& stop : stops) {
        resolved.values.push_back(stop.value);
        resolved.colours.push_back(stop.colour);
    }
    resolved.hasNoDataColour = ramp.hasNoDataColour;
    resolved.noDataColour = ramp.noDataColour;
    return resolved;
}

RampColour colourAt(const ResolvedRamp& ramp, double value) {
    const std::vector<double>& values = ramp.values;
    const size_t above = static_cast<size_t>(std::upper_bound(values.begin(), values.end(), value) - values.begin());
    if (above == 0) return ramp.colours.front();
    if (above == values.size()) return ramp.colours.back();
    const double t = (value - values[above - 1]) / (values[above] - values[above - 1]);
    const RampColour& from = ramp.colours[above - 1];
    const RampColour& to = ramp.colours[above];
    const auto channel = [t](uint8_t a, uint8_t b) { return static_cast<uint8_t>(roundedByte(a + t * (b - a))); };
    return RampColour{channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b)};
}
