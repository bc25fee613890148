/*
 * Picks one colour for each cell, trying water first, then the ramp, then the picture. The
 * constructor moves the water level and the ramp's stops onto the scale of the stored heights, so
 * that cellSample compares raw heights without converting each one.
 */
#include "render/height_colours.h"

#include <cmath>

#include "grid/cell_corners.h"

namespace {

Sample sampleOf(const RampColour& colour) { return makeSample(colour.r, colour.g, colour.b); }

}  // namespace

HeightColours::HeightColours(const CellSource& source)
    : primary_(*source.primaryGrid),
      heights_(heightSource(source)),
      byHeight_(source.ramp != nullptr),
      water_(source.water.shown),
      step_(source.step) {
    if (water_) waterLevel_ = heights_.elevation.levelOf(source.water.level);
    if (!byHeight_) return;
    const ElevationRange& range = heights_.elevation;
    levels_ = resolveRamp(*source.ramp, range);
    oneHeight_ = !(range.high > range.low);
    // Looked up before the loop below moves the stops, while they and range.low still share the
    // elevation's own units.
    if (oneHeight_) oneHeightSample_ = sampleOf(colourAt(levels_, range.low));
    for (double& value : levels_.values) value = range.levelOf(value);
}

bool HeightColours::underWater(int32_t i, int32_t j) const {
    if (i + step_ >= heights_.height || j + step_ >= heights_.width) return false;
    for (Corner corner : {Corner::A, Corner::B, Corner::C, Corner::D}) {
        const CornerOffset offset = offsetOf(corner);
        // Written as a negation so that a NaN corner counts as dry, as does one exactly at the
        // water level.
        if (!(heights_.heightAt(i + offset.rows * step_, j + offset.columns * step_) < waterLevel_)) return false;
    }
    return true;
}

Sample HeightColours::cellSample(int32_t i, int32_t j) const {
    if (water_ && underWater(i, j)) return kWaterSample;
    // A cell past the height grid is never drawn.
    if (!byHeight_ || i >= heights_.height || j >= heights_.width) return primary_.at(i, j);
    const double height = heights_.heightAt(i, j);
    // Tested before oneHeight_, so gaps in a flat grid keep the no-data colour.
    if (std::isnan(height)) return sampleOf(levels_.noDataColour);
    return oneHeight_ ? oneHeightSample_ : sampleOf(colourAt(levels_, height));
}
