/*
 * Moves the water level through the heights' range in twentieths, turns it off below the lowest
 * height, and appends a line on the result to view.message.
 */
#include "app/controls/water_controls.h"

#include <algorithm>

#include "read/heights_note.h"

namespace {

constexpr double kWaterSteps = 20;

const ElevationRange& rangeOf(const ViewState& view) { return heightSource(view).elevation; }

double stepOf(const ElevationRange& range) { return (range.high - range.low) / kWaterSteps; }

void say(ViewState& view) { view.message += "water " + waterText(view) + "\n"; }

}  // namespace

void raiseWater(ViewState& view) {
    const ElevationRange& range = rangeOf(view);
    const double level = view.water.shown ? view.water.level + stepOf(range) : range.low + stepOf(range);
    view.water.shown = true;
    // The inner max keeps a level started above the highest height where it is, instead of pulling
    // it down.
    view.water.level = std::min(level, std::max(range.high, view.water.level));
    say(view);
}

void lowerWater(ViewState& view) {
    if (!view.water.shown) return;
    const ElevationRange& range = rangeOf(view);
    const double step = stepOf(range);
    const double level = view.water.level - step;
    // A level a step from the lowest comes back to it, not a rounding below.
    if (level < range.low - step / 2 || (step == 0 && view.water.level <= range.low))
        view.water = WaterLevel{};
    else
        view.water.level = std::max(level, range.low);
    say(view);
}

void startWater(ViewState& view, double level) {
    view.water = view.start.water = WaterLevel{true, level};
    say(view);
}

std::string waterText(const ViewState& view) {
    if (!view.water.shown) return "off";
    const PixelGrid& heights = heightSource(view);
    const std::string unit = heights.isElevation() ? " " + heightUnitOf(heights.elevation) : "";
    return "at " + shortNumber(view.water.level) + unit;
}
