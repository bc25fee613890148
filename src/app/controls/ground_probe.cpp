#include "app/controls/ground_probe.h"

#include <algorithm>
#include <cmath>

#include "survey/point_report.h"

const GroundFrame& GroundProbe::groundOf(const ViewState& view) {
    const PixelGrid& heights = heightSource(view);
    if (!ground_ || groundGrid_ != &heights || groundGeneration_ != view.primaryGeneration) {
        ground_ = std::make_unique<GroundFrame>(heights);
        groundGrid_ = &heights;
        groundGeneration_ = view.primaryGeneration;
    }
    return *ground_;
}

GridPointUnder gridPointUnder(const ViewState& view, const glm::dmat3& frameStart, const FramePixel& pixel) {
    const PickedPoint picked = pickedPoint(view, frameStart, pixel);
    GridPointUnder point;
    if (picked.kind == PickedKind::Nothing) return point;
    const PixelGrid& heights = heightSource(view);
    if (heights.width <= 0 || heights.height <= 0) return point;
    const auto nearest = [](double at, int32_t points) {
        return static_cast<int32_t>(std::clamp(std::lround(at), 0L, static_cast<long>(points - 1)));
    };
    point.u = nearest(picked.column, heights.width);
    point.v = rowFromTop(heights, nearest(picked.row, heights.height));
    point.hole = picked.kind == PickedKind::Footprint;
    point.found = true;
    return point;
}

std::string readoutUnder(GroundProbe& probe, const ViewState& view, const FramePixel& pixel) {
    const GridPointUnder point = gridPointUnder(view, probe.frameStart, pixel);
    if (!point.found) return "";
    return pointReport(heightSource(view), probe.groundOf(view), point.u, point.v);
}
