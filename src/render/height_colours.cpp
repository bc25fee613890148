/*
 * Picks a cell's colour from the primary grid or, with a ramp, from the height at its first
 * corner. The constructor keeps references to the source's grids, so they must outlive the object.
 */
#include "render/height_colours.h"

#include <cmath>

namespace {

Sample sampleOf(const RampColour& colour) { return makeSample(colour.r, colour.g, colour.b); }

}  // namespace

HeightColours::HeightColours(const CellSource& source)
    : primary_(*source.primaryGrid), heights_(heightSource(source)), byHeight_(source.ramp != nullptr) {
    if (!byHeight_) return;
    levels_ = resolveRamp(*source.ramp, heights_.elevation);
    // Puts the stops on the scale heightAt answers in, so cellSample can look a height up without
    // converting it.
    for (double& value : levels_.values) value = heights_.elevation.levelOf(value);
}

Sample HeightColours::cellSample(int32_t i, int32_t j) const {
    // A cell past the height grid is never drawn.
    if (!byHeight_ || i >= heights_.height || j >= heights_.width) return primary_.at(i, j);
    const double height = heights_.heightAt(i, j);
    if (std::isnan(height)) return sampleOf(levels_.noDataColour);
    return sampleOf(colourAt(levels_, height));
}
