/*
 * Puts together the state a run opens with: the view over its grids and the model's first
 * rotation.
 */
#include "app/controls/startup.h"

#include "app/controls/terrain_controls.h"
#include "app/controls/true_scale.h"

const char* const kUsageMessage = "faut balancer un fichier .bmp sur le programme\nque vous venez d'executer :)\n";

ViewState startingView(const PixelGrid& primaryGrid, const PixelGrid* heightGrid, const std::string& primaryPath) {
    ViewState view;
    static_cast<ReliefView&>(view) = startingReliefView(primaryGrid, heightGrid);
    view.primaryPath = primaryPath;
    // The step is worked out from the view's heights, so the relief part must be filled first;
    // view.start gets the same value.
    view.exaggerationStep = view.start.exaggerationStep = proportionedExaggerationStep(heightSource(view));
    offerRamps(view, nullptr);
    return view;
}

Orientation startingOrientation(ViewMode mode) {
    Orientation orientation;
    if (mode != ViewMode::Plan) orientation.rotate(60, {1, 0, 0});
    return orientation;
}
