#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <GL/gl.h>

#include "app/view_state.h"
#include "render/cell_arrays.h"

// The cells of the frame kept as vertex arrays between frames, rebuilt when
// the grids or any view value they are made from change. Grids are told
// apart by identity, size and the view's primaryGeneration.
class CellCache {
public:
    // Rebuilds the arrays if they no longer match the view. Cheap otherwise;
    // call before each frame.
    // Returns false when the arrays for this view do not fit in memory; the
    // cache then holds nothing until the view changes.
    bool update(const ViewState& view);

    // Draws row k of the walk, between beginRows() and endRows(), which set
    // up and restore the GL state the arrays need.
    void beginRows() const;
    void drawRow(int32_t row);
    void endRows() const;

    const CellArrays& arrays() const { return arrays_; }
    size_t bytesHeld() const;

private:
    struct Key {
        const PixelGrid* primary = nullptr;
        int32_t width = 0, height = 0, paddedWidth = 0;
        const PixelGrid* heights = nullptr;
        int32_t heightsWidth = 0, heightsHeight = 0;
        uint64_t primaryGeneration = 0;
        int32_t step = 0;
        double cellsPerUnit = 0, heightDivisor = 0, centerX = 0, centerY = 0;
        bool wireframe = false;

        bool operator==(const Key& other) const;
    };
    static Key keyOf(const ViewState& view);

    Key key_;
    bool wireframe_ = false;
    bool built_ = false;
    CellArrays arrays_;
    std::vector<GLuint> rowIndices_;
    WireRow wireRow_;
};
