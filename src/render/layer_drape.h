#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "grid/vector_layer.h"
#include "render/cell_source.h"
#include "render/frame_walk.h"

// Vector layers laid on the relief as drawn: every line cut where it
// crosses a cell's side or the diagonal that splits it, so that each piece
// lies on one triangle of the surface and takes its heights, and sorted by
// the row of cells it lies on, which the picture view draws under an
// orientation of its own. Lines over cells that are not drawn (no data, past
// the height grid) are left out with them.

// A layer's colour: a fixed palette of saturated colours that none of the
// ramps (terrain, viridis, grey) nor most pictures come close to, taken in
// turn.
struct LayerColour {
    uint8_t r, g, b;
};
LayerColour layerColour(size_t layer);

// A place as draped: where it stands, on which row of cells, and its name.
struct DrapedPlace {
    int32_t row = 0;
    size_t layer = 0;
    // x column, y row, z height, as DrapedLayers' vertices.
    std::array<float, 3> at{};
    const std::string* name = nullptr;
};

// The layers' pieces and dots for a walk of rows x layers runs. Vertices
// are (column, row, height) in the units of the grid drawn, the height on
// the 0..255 scale of fine heights; the frame's matrix (layerMatrix) takes
// them where the cells stand.
struct DrapedLayers {
    int32_t rows = 0;
    size_t layers = 0;
    // Pairs of vertices, one segment each; run k = row * layers + layer
    // holds the vertices from lineRuns[k] up to lineRuns[k + 1].
    std::vector<float> lineVertices;
    std::vector<uint32_t> lineRuns;
    // The dots of the places, in runs the same way.
    std::vector<float> dotVertices;
    std::vector<uint32_t> dotRuns;
    std::vector<DrapedPlace> places;
};

// Drapes the layers, in level-0 grid units (VectorLayer), over the cells a
// walk of the source draws. The source draws level `level` of a pyramid,
// whose point j stands for samples 2^level j up to 2^level (j + 1) - 1 of
// the layers' grid (render/map_view.h); level 0 is the grid itself. Above
// 0, leastSpacing leaves out every point of a line closer than that many
// cells to the point kept before it (never a line's first or last) and runs
// the line between the points kept in steps of at most that, each at the
// surface's height, all in the first row's runs: the map view, whose rows
// share one orientation, takes three cells on its coarser levels, whose cells
// cover less than two pixels, so that a long GPS track costs what the window
// can show of it.
constexpr double kMapLeastSpacing = 3;
DrapedLayers drapeLayers(const std::vector<VectorLayer>& layers, const CellSource& source, const FrameWalk& walk,
                         int32_t level, double leastSpacing = 0);
