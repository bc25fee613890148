#include "app/controls/controls.h"

#include "app/controls/terrain_controls.h"

void restoreStartingView(ViewState& view) { restoreStartingView(view, view.start.mode); }

void restoreStartingView(ViewState& view, ViewMode mode) {
    const ReliefView was = view;
    static_cast<ReliefView&>(view) = startingReliefView(*was.primaryGrid, was.heightGrid);
    // The cell cache tells reloaded samples apart by the count of reloads,
    // which must not go back.
    view.primaryGeneration = was.primaryGeneration;
    view.primaryPyramid = was.primaryPyramid;
    view.heightPyramid = was.heightPyramid;
    view.layers = was.layers;
    view.water = view.start.water;
    view.agx = 0;
    view.shaded = view.start.shaded;
    view.mode = mode;
    if (drawsAsMap(mode)) {
        view.spinZ = 0;
        view.shaded = view.shaded || !heightSource(view).fineHeights.empty();
    }
    restoreTerrainStart(view);
}

KeyRequest applyKey(ViewState& view, KeyPress key) {
    KeyRequest request = KeyRequest::None;
    for (const KeyEntry& entry : keyTable())
        for (const KeyBinding& binding : entry.keys)
            if (binding.key == key) request = binding.action(view);
    // Whatever the key, the stride never stays below every sample.
    if (view.step <= 0) view.step = 1;
    return request;
}

KeyRequest applyKey(ViewState& view, unsigned char key) { return applyKey(view, characterKey(key)); }

KeyRequest applySpecialKey(ViewState& view, SpecialKey key) { return applyKey(view, specialKey(key)); }

void applyKeys(ViewState& view, const std::string& keys) {
    for (const char key : keys) applyKey(view, static_cast<unsigned char>(key));
    // Before the first frame, what the keys would say is not news.
    view.message.clear();
}
