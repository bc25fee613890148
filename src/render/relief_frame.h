#pragma once

#include "render/cell_cache.h"
#include "render/layer_cache.h"
#include "render/orientation.h"
#include "render/relief_view.h"

// Clears the buffers and draws one frame of the relief into the current GL
// context: the primary grid walked in cells of view.step samples, each row
// drawn under the orientation, which is turned by the three spins after
// every row walked. Leaves the orientation as GL's model-view matrix.
// Presenting the frame is left to the caller. Culling leaves the picture as
// it is and only saves the work of cells that cannot reach the window.
//
// While heightDivisor is 0 every z would divide by zero, so no cell is drawn;
// rows are still walked and turned.
void renderFrame(const ReliefView& view, Orientation& orientation, CellCache& cells, Culling culling = Culling::On);

// The same frame with the view's layers, while shown, draped over its cells
// (render/layer_cache.h), their names' places kept in layers.
void renderFrame(const ReliefView& view, Orientation& orientation, CellCache& cells, LayerCache& layers,
                 Culling culling = Culling::On);

// The level of the view's grids a frame draws when the orientation is that
// at its start: in the map view, the one the window can show, chosen from
// the viewport GL draws into; 0 otherwise.
int32_t drawnLevel(const ReliefView& view, const Orientation& orientation);

// The same frame with every cell sent vertex by vertex, the way the arrays
// of the cache must reproduce pixel for pixel.
void renderFrameCellByCell(const ReliefView& view, Orientation& orientation);
