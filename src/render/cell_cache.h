#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "grid/slice_driver.h"
#include "render/cell_arrays.h"
#include "render/frame_walk.h"
#include "render/memory_budget.h"
#include "render/orientation.h"
#include "render/wire_entries.h"
#include "render/cell_source.h"
#include "render/daylight_field.h"

// Whether a frame leaves out the cells that cannot reach the window. The
// picture is the same either way; Off is there to measure what culling
// saves.
enum class Culling { On, Off };

// The bytes of the grids a source is made from.
size_t gridBytes(const CellSource& source);

// The cells of the frame kept as vertex arrays between frames, rebuilt when
// what they are made of changes: any field of the CellSource, or the size of
// a grid.
class CellCache {
public:
    // budget says how many bytes the grids and the arrays may take together;
    // start starts the threads the arrays are built on.
    explicit CellCache(size_t (*budget)() = arrayMemoryBudget, ThreadStarter start = startThread)
        : budget_(budget), start_(std::move(start)) {}

    // Rebuilds the arrays if they no longer match the source. Cheap otherwise;
    // call before each frame. The old arrays are let go before the new ones
    // are made, so that a rebuild never holds both.
    // Returns false when the arrays for this source would exceed the budget
    // or do not fit in memory; the cache then holds nothing until the source
    // changes. walk is the source's frameWalkOf. heldBeside counts, besides
    // the source's own grids, the bytes of grids that the frame keeps but
    // the source does not name, such as the picture a coarser level was made
    // from.
    bool update(const CellSource& source, const FrameWalk& walk, size_t heldBeside = 0);
    bool update(const CellSource& source) { return update(source, frameWalkOf(source)); }

    // Draws row k of the walk under the orientation, between beginRows() and
    // endRows(), which set up and restore the GL state the arrays need. With
    // culling, only runs of cells that can reach the visible volume are sent,
    // and a row with none makes no GL call at all.
    void beginRows() const;
    void drawRow(int32_t row, const Orientation& orientation, Culling culling);
    void endRows() const;

    const CellArrays& arrays() const { return arrays_; }
    // The daylight the last update's source asked for, worked out for it
    // whether or not its arrays could be built; null when it asked for none.
    const DaylightField* daylightField() const { return daylightField_; }
    size_t bytesHeld() const;

private:
    struct GridSize {
        int32_t width = 0;
        int32_t height = 0;
        int32_t paddedWidth = 0;
    };
    // What the arrays were built from, and the sizes its grids had then: a
    // grid replaced in place at another size without a new generation is
    // still followed.
    struct Key {
        CellSource source;
        GridSize primary;
        GridSize heights;
    };
    static Key keyOf(const CellSource& source);

    void release();
    void drawCells(int32_t row, int32_t firstCell, int32_t endCell);

    size_t (*budget_)();
    ThreadStarter start_;
    Key key_{};
    bool wireframe_ = false;
    bool built_ = false;
    CellArrays arrays_;
    DaylightCache daylight_;
    const DaylightField* daylightField_ = nullptr;
    std::vector<uint32_t> rowIndices_;
    WireRow wireRow_;
};
