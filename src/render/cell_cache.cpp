#include "render/cell_cache.h"

#include <new>

#include <GL/gl.h>

#include "render/frame_walk.h"

namespace {

template <typename T>
size_t bytesOf(const std::vector<T>& v) {
    return v.capacity() * sizeof(T);
}

}  // namespace

CellCache::Key CellCache::keyOf(const ReliefView& view) {
    // Every field of the view is named here, so that one added to it does
    // not compile until it is either part of the key or said not to be.
    const auto& [spinX, spinY, spinZ, centerX, centerY, cellsPerUnit, heightDivisor, step, wireframe, shaded,
                 primaryGrid, heightGrid, primaryGeneration] = view;
    // The spins turn the arrays as they are drawn; they do not change them.
    static_cast<void>(spinX), static_cast<void>(spinY), static_cast<void>(spinZ);
    const PixelGrid none;
    const PixelGrid& heights = heightGrid ? *heightGrid : none;
    return Key{primaryGrid,       primaryGrid->width, primaryGrid->height, primaryGrid->paddedWidth,
               heightGrid,        heights.width,      heights.height,      primaryGeneration,
               step,              cellsPerUnit,       heightDivisor,       centerX,
               centerY,           wireframe,          shaded};
}

bool CellCache::update(const ReliefView& view) {
    const Key key = keyOf(view);
    if (key == key_) return built_;
    key_ = key;
    wireframe_ = view.wireframe;
    wireRow_ = WireRow{};
    try {
        const FrameWalk walk = frameWalkOf(view);
        arrays_ = buildCellArrays(view, walk);
        rowIndices_ =
            wireframe_ ? wireRowIndices(arrays_.columns) : filledRowIndices(arrays_.columns, arrays_.pointsPerRow);
        runs_ = cellRunsOf(view, walk);
        built_ = true;
    } catch (const std::bad_alloc&) {
        arrays_ = CellArrays{};
        rowIndices_ = std::vector<uint32_t>{};
        runs_ = CellRuns{};
        built_ = false;
    }
    return built_;
}

void CellCache::beginRows() const {
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glPushAttrib(GL_LIGHTING_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glShadeModel(GL_FLAT);
}

void CellCache::drawRow(int32_t row) {
    if (row >= arrays_.rows) return;
    const float* positions = nullptr;
    const float* colours = nullptr;
    if (wireframe_) {
        fillWireRow(arrays_, row, wireRow_);
        positions = wireRow_.positions.data();
        colours = wireRow_.colours.data();
    } else {
        const size_t first = 3 * static_cast<size_t>(row) * static_cast<size_t>(arrays_.pointsPerRow);
        positions = &arrays_.positions[first];
        colours = &arrays_.colours[first];
    }
    glVertexPointer(3, GL_FLOAT, 0, positions);
    glColorPointer(3, GL_FLOAT, 0, colours);
    const GLenum mode = wireframe_ ? GL_LINES : GL_TRIANGLES;
    if (runs_.rowStart.empty()) {
        glDrawElements(mode, static_cast<GLsizei>(rowIndices_.size()), GL_UNSIGNED_INT, rowIndices_.data());
        return;
    }
    // Each cell's indices are the same count in the row's shared list, in
    // the cells' order.
    const size_t perCell = wireframe_ ? kWireCellCorners.size() : kFilledCellCorners.size();
    for (size_t k = runs_.rowStart[row]; k < runs_.rowStart[row + 1]; ++k) {
        const CellRun& run = runs_.runs[k];
        glDrawElements(mode, static_cast<GLsizei>(perCell * static_cast<size_t>(run.end - run.first)), GL_UNSIGNED_INT,
                       rowIndices_.data() + perCell * static_cast<size_t>(run.first));
    }
}

void CellCache::endRows() const {
    glPopAttrib();
    glPopClientAttrib();
}

size_t CellCache::bytesHeld() const {
    return bytesOf(arrays_.positions) + bytesOf(arrays_.colours) + bytesOf(rowIndices_) + bytesOf(runs_.rowStart) +
           bytesOf(runs_.runs) + bytesOf(wireRow_.positions) + bytesOf(wireRow_.colours);
}
