/*
 * Turns contour sets into drawable layers and keeps them in step with the view. Between frames,
 * followContours first takes in what the worker finished and then starts a job if the view's key
 * differs from the one last made. drawContours checks that key again, so lines made for other
 * heights or another interval are not drawn.
 */
#include "app/workers/contour_overlay.h"

#include "app/controls/ground_probe.h"
#include "render/map_view.h"
#include "render/point_pick.h"
#include "render/relief_frame.h"

namespace {

// Dark brown, thin for the lines and thicker for every fifth.
const LayerStyle kContourStyle{{{60, 35, 15}, {60, 35, 15}}, {1, 2}};

ContourOverlay::Key keyOf(const ViewState& view) {
    // Every reload fills the same GridStore member, so the address alone would not tell two
    // reloaded grids apart; the generation does.
    return {&heightSource(view), view.primaryGeneration, contourIntervalOf(view)};
}

}  // namespace

std::vector<VectorLayer> contourLayers(const ContourSet& set) {
    std::vector<VectorLayer> layers(2);
    for (const ContourLine& line : set.lines) {
        // The points are stored as x, y pairs, so fewer than 4 numbers make no segment.
        if (line.points.size() < 4) continue;
        VectorLayer& layer = layers[line.index ? 1 : 0];
        for (size_t p = 0; p + 1 < line.points.size(); p += 2) layer.points.push_back({line.points[p], line.points[p + 1]});
        // Each end is a running total: lines of 3 and 2 points in one layer give ends 3 and 5.
        layer.lineEnds.push_back(static_cast<uint32_t>(layer.points.size()));
    }
    return layers;
}

std::string followContours(ContourOverlay& overlay, const ViewState& view) {
    std::string problem;
    if (std::optional<BackgroundContours::Made> finished = overlay.worker.takeFinished()) {
        if (finished->tag == overlay.startedJobs && finished->made) {
            overlay.layers = contourLayers(finished->set);
            // Filed under the key the job was started for; if the view has moved on meanwhile, the
            // comparison below sees it and starts another.
            overlay.made = overlay.making;
            overlay.ready = true;
        } else if (!finished->made && !finished->reason.empty()) {
            problem = "reliefscope: contour lines: " + finished->reason + "\n";
            // Not asked again until the heights or the interval change.
            overlay.made = overlay.making;
            overlay.ready = false;
        }
    }
    if (!view.contoursShown || overlay.worker.running()) return problem;
    const ContourOverlay::Key wanted = keyOf(view);
    if (overlay.made == wanted) return problem;
    overlay.ready = false;
    overlay.making = wanted;
    // When the start fails, made still differs from wanted, so the next call tries again.
    if (overlay.worker.start(*wanted.heights, wanted.interval, overlay.startedJobs + 1)) ++overlay.startedJobs;
    return problem;
}

void drawContours(ContourOverlay& overlay, const ViewState& view, const Orientation& frameStart) {
    if (!view.contoursShown || !overlay.ready || !(overlay.made == keyOf(view))) return;
    const int32_t level = drawnLevel(view, frameStart);
    const ReliefView drawn = drawsAsMap(view.mode) ? levelView(view, level) : ReliefView(view);
    const FrameWalk walk = frameWalkOf(drawn);
    overlay.cache.draw(overlay.layers, drawn, walk, level, 0, frameRowMatrices(drawn, frameStart.matrix()),
                       &kContourStyle);
}
