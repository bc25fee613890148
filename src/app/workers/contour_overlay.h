#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat3x3.hpp>

#include "app/controls/view_state.h"
#include "app/workers/background_contours.h"
#include "render/layer_cache.h"
#include "render/orientation.h"

// The contour lines the window draws over the relief: made on a worker
// for the heights and the interval the view asks for, kept until either
// changes, and draped over the cells of every frame as two layers, the
// index lines thicker.
struct ContourOverlay {
    BackgroundContours worker;
    // What the lines drawn, or being made, are for.
    struct Key {
        const PixelGrid* heights = nullptr;
        uint64_t generation = 0;
        double interval = 0;
        bool operator==(const Key& other) const {
            return heights == other.heights && generation == other.generation && interval == other.interval;
        }
    };
    Key made;
    Key making;
    uint64_t startedJobs = 0;
    bool ready = false;
    // The lines, then the index lines, on the grid.
    std::vector<VectorLayer> layers;
    LayerCache cache;
};

// Between two frames: takes in the lines a worker has made for what the
// view still asks, and starts one for what it asks when they are missing.
// Returns a line for the error console when the lines could not be made.
std::string followContours(ContourOverlay& overlay, const ViewState& view);

// Drapes the lines, while shown and made, over the frame just drawn from
// view, the orientation being frameStart when it began.
void drawContours(ContourOverlay& overlay, const ViewState& view, const Orientation& frameStart);

// The lines of a set as the two layers drawn: the lines, then the index
// lines.
std::vector<VectorLayer> contourLayers(const ContourSet& set);
