/*
 * Draws n frames with the viewer's own rendering code, after applying the keys, and returns the
 * last as packed RGB.
 */
#include "support/window_frames.h"

#include "app/controls/controls.h"
#include "app/controls/startup.h"
#include "render/frame_context.h"
#include "render/relief_frame.h"
#include "support/frame_readback.h"

std::vector<uint8_t> windowFrame(const PixelGrid& colours, const PixelGrid* heights, bool shade,
                                 const std::string& keys, int n, int size) {
    prepareFrameContext(size);
    ViewState view = startingView(colours, heights, "p.bmp");
    view.shaded = view.start.shaded = shade;
    applyKeys(view, keys);
    Orientation orientation = startingOrientation();
    CellCache cells;
    // Frame n is reached by drawing those before it with the same view, orientation and cache.
    for (int frame = 1; frame <= n; ++frame) renderFrame(view, orientation, cells);
    const std::vector<uint8_t> rgba = readColours(size);
    std::vector<uint8_t> rgb;
    rgb.reserve(static_cast<size_t>(size) * static_cast<size_t>(size) * 3);
    // Turns the rows over and drops each fourth byte: at size 640 the first pixel comes from byte
    // 639 * 640 * 4 = 1635840.
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x)
            for (int c = 0; c < 3; ++c) rgb.push_back(rgba[(static_cast<size_t>(y) * size + x) * 4 + c]);
    return rgb;
}
