#include "render/cell_cache.h"

#include <new>
#include <tuple>

#include "render/frame_walk.h"

namespace {

template <typename T>
size_t bytesOf(const std::vector<T>& v) {
    return v.capacity() * sizeof(T);
}

}  // namespace

bool CellCache::Key::operator==(const Key& other) const {
    auto fields = [](const Key& k) {
        return std::tie(k.primary, k.width, k.height, k.paddedWidth, k.heights, k.heightsWidth, k.heightsHeight,
                        k.primaryGeneration, k.step, k.cellsPerUnit, k.heightDivisor, k.centerX, k.centerY, k.wireframe);
    };
    return fields(*this) == fields(other);
}

CellCache::Key CellCache::keyOf(const ViewState& view) {
    Key key;
    key.primary = view.primaryGrid;
    key.width = view.primaryGrid->width;
    key.height = view.primaryGrid->height;
    key.paddedWidth = view.primaryGrid->paddedWidth;
    if (view.heightGrid) {
        key.heights = view.heightGrid;
        key.heightsWidth = view.heightGrid->width;
        key.heightsHeight = view.heightGrid->height;
    }
    key.primaryGeneration = view.primaryGeneration;
    key.step = view.step;
    key.cellsPerUnit = view.cellsPerUnit;
    key.heightDivisor = view.heightDivisor;
    key.centerX = view.centerX;
    key.centerY = view.centerY;
    key.wireframe = view.wireframe;
    return key;
}

bool CellCache::update(const ViewState& view) {
    const Key key = keyOf(view);
    if (key == key_) return built_;
    key_ = key;
    wireframe_ = view.wireframe;
    wireRow_ = WireRow{};
    try {
        arrays_ = buildCellArrays(view, frameWalkOf(view));
        rowIndices_ =
            wireframe_ ? wireRowIndices(arrays_.columns) : filledRowIndices(arrays_.columns, arrays_.pointsPerRow);
        built_ = true;
    } catch (const std::bad_alloc&) {
        arrays_ = CellArrays{};
        rowIndices_ = std::vector<GLuint>{};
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
    glDrawElements(wireframe_ ? GL_LINES : GL_TRIANGLES, static_cast<GLsizei>(rowIndices_.size()), GL_UNSIGNED_INT,
                   rowIndices_.data());
}

void CellCache::endRows() const {
    glPopAttrib();
    glPopClientAttrib();
}

size_t CellCache::bytesHeld() const {
    return bytesOf(arrays_.positions) + bytesOf(arrays_.colours) + bytesOf(rowIndices_) +
           bytesOf(wireRow_.positions) + bytesOf(wireRow_.colours);
}
