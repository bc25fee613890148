#pragma once

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <vector>

#include "render/cell_arrays.h"
#include "render/cell_runs.h"
#include "render/relief_view.h"

// The cells of the frame kept as vertex arrays between frames, rebuilt when
// the grids or any view value they are made from change. Grids are told
// apart by identity, size and the view's primaryGeneration.
class CellCache {
public:
    // Rebuilds the arrays if they no longer match the view. Cheap otherwise;
    // call before each frame.
    // Returns false when the arrays for this view do not fit in memory; the
    // cache then holds nothing until the view changes.
    bool update(const ReliefView& view);

    // Draws row k of the walk, between beginRows() and endRows(), which set
    // up and restore the GL state the arrays need.
    void beginRows() const;
    void drawRow(int32_t row);
    void endRows() const;

    const CellArrays& arrays() const { return arrays_; }
    size_t bytesHeld() const;

private:
    // What the arrays are made of: the grids (identity, size, generation)
    // and every view value but the spins.
    using Key = std::tuple<const PixelGrid*, int32_t, int32_t, int32_t, const PixelGrid*, int32_t, int32_t, uint64_t,
                           int32_t, double, double, double, double, bool, bool>;
    static Key keyOf(const ReliefView& view);

    Key key_{};
    bool wireframe_ = false;
    bool built_ = false;
    CellArrays arrays_;
    std::vector<uint32_t> rowIndices_;
    // A row with cells left out draws its runs of cells from slices of the
    // shared row indices; every other row draws them whole.
    CellRuns runs_;
    WireRow wireRow_;
};
