#pragma once

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <vector>

#include "render/cell_arrays.h"
#include "render/memory_budget.h"
#include "render/orientation.h"
#include "render/relief_view.h"

// Whether a frame leaves out the cells that cannot reach the window. The
// picture is the same either way; Off is there to measure what culling
// saves.
enum class Culling { On, Off };

// The bytes of the grids a view is drawn from, the levels of their
// pyramids included.
size_t gridBytes(const ReliefView& view);

// The cells of the frame kept as vertex arrays between frames, rebuilt when
// the grids or any view value they are made from change. Grids are told
// apart by identity, size and the view's primaryGeneration.
class CellCache {
public:
    // budget says how many bytes the grids and the arrays may take together.
    explicit CellCache(size_t (*budget)() = arrayMemoryBudget) : budget_(budget) {}

    // Rebuilds the arrays if they no longer match the view. Cheap otherwise;
    // call before each frame. The old arrays are let go before the new ones
    // are made, so that a rebuild never holds both.
    // Returns false when the arrays for this view would exceed the budget or
    // do not fit in memory; the cache then holds nothing until the view
    // changes. heldBeside counts, besides the view's own grids, the bytes of
    // grids that the frame keeps but the view does not name.
    bool update(const ReliefView& view, size_t heldBeside = 0);

    // Draws row k of the walk under the orientation, between beginRows() and
    // endRows(), which set up and restore the GL state the arrays need. With
    // culling, only runs of cells that can reach the visible volume are sent,
    // and a row with none makes no GL call at all.
    void beginRows() const;
    void drawRow(int32_t row, const Orientation& orientation, Culling culling);
    void endRows() const;

    const CellArrays& arrays() const { return arrays_; }
    size_t bytesHeld() const;

private:
    // What the arrays are made of: the grids (identity, size, generation)
    // and every view value but the spins.
    using Key = std::tuple<const PixelGrid*, int32_t, int32_t, int32_t, const PixelGrid*, int32_t, int32_t, uint64_t,
                           int32_t, double, double, double, double, bool, bool>;
    static Key keyOf(const ReliefView& view);

    void release();
    void drawCells(int32_t row, int32_t firstCell, int32_t endCell);

    size_t (*budget_)();
    Key key_{};
    bool wireframe_ = false;
    bool built_ = false;
    CellArrays arrays_;
    std::vector<uint32_t> rowIndices_;
    WireRow wireRow_;
};
