/*
 * Turns the counts of a vector file into one line of text. Each count above zero becomes a phrase
 * with its singular or plural noun, and the phrases are joined by commas in the fixed order of the
 * calls.
 */
#include "vectors/layer_counts.h"

#include <vector>

namespace {

std::string counted(size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string countsText(const LayerCounts& counts) {
    std::vector<std::string> parts;
    const auto add = [&](size_t count, const char* one, const char* many) {
        if (count > 0) parts.push_back(counted(count, one, many));
    };
    add(counts.tracks, "track", "tracks");
    add(counts.routes, "route", "routes");
    add(counts.lines, "line", "lines");
    add(counts.polygons, "polygon", "polygons");
    add(counts.points, "point", "points");
    add(counts.waypoints, "waypoint", "waypoints");
    add(counts.places, "place", "places");
    // With no phrase there is no front element to start the text from, so this must come first.
    if (parts.empty()) return "no lines or places";
    std::string text = parts.front();
    for (size_t k = 1; k < parts.size(); ++k) text += ", " + parts[k];
    return text;
}
