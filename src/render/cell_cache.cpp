#include "render/cell_cache.h"

#include <new>

#include <GL/gl.h>

#include "grid/row_slices.h"
#include "render/frame_walk.h"
#include "render/same_fields.h"

namespace {

template <typename T, typename A>
size_t bytesOf(const std::vector<T, A>& v) {
    return v.capacity() * sizeof(T);
}

size_t gridBytes(const PixelGrid& grid) { return bytesOf(grid.samples) + bytesOf(grid.fineHeights); }

// Small pictures are built faster than threads start.
unsigned buildThreads(const FrameWalk& walk) {
    const double points = double(walk.drawnRows + 1) * double(walk.drawnColumns + 1);
    return points < (1 << 16) ? 1 : usableCores();
}

}  // namespace

size_t gridBytes(const CellSource& source) {
    const PixelGrid* heights = source.heightGrid;
    return gridBytes(*source.primaryGrid) + (heights && heights != source.primaryGrid ? gridBytes(*heights) : 0);
}

CellCache::Key CellCache::keyOf(const CellSource& source) {
    auto sizeOf = [](const PixelGrid* grid) {
        return grid ? GridSize{grid->width, grid->height, grid->paddedWidth} : GridSize{};
    };
    return Key{source, sizeOf(source.primaryGrid), sizeOf(source.heightGrid)};
}

void CellCache::release() {
    arrays_ = CellArrays{};
    rowIndices_ = std::vector<uint32_t>{};
    wireRow_ = WireRow{};
    built_ = false;
}

bool CellCache::update(const CellSource& source, const FrameWalk& walk, size_t heldBeside) {
    const Key key = keyOf(source);
    if (sameFields(key, key_)) return built_;
    key_ = key;
    wireframe_ = source.wireframe;
    release();
    const unsigned threads = buildThreads(walk);
    CellSource lit = source;
    lit.daylightField = daylightField_ = daylight_.update(source, usableCores());
    try {
        CellLayout layout = cellLayoutOf(lit, walk, threads, start_);
        if (gridBytes(source) + heldBeside + layout.bytes() > budget_()) return false;
        const size_t wireValues = layout.wireValues();
        arrays_ = buildCellArrays(lit, std::move(layout), threads, start_);
        rowIndices_ =
            wireframe_ ? wireRowIndices(arrays_.columns) : filledRowIndices(arrays_.columns, arrays_.pointsPerRow);
        wireRow_.positions.resize(wireValues);
        wireRow_.colours.resize(wireValues);
        built_ = true;
    } catch (const std::bad_alloc&) {
        release();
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

void CellCache::drawRow(int32_t row, const Orientation& orientation, Culling culling) {
    if (row >= arrays_.rows) return;
    const glm::dmat3& turn = orientation.matrix();
    auto seen = [&](const Bounds& bounds) { return culling == Culling::Off || mayReachViewVolume(bounds, turn); };
    const auto r = static_cast<size_t>(row);
    if (!seen(arrays_.rowBounds[r])) return;
    bool loaded = false;
    const uint32_t endRun = arrays_.rowRuns[r + 1];
    for (uint32_t k = arrays_.rowRuns[r]; k < endRun;) {
        if (!seen(arrays_.runs[k].bounds)) {
            ++k;
            continue;
        }
        // Runs seen side by side go in one call.
        const int32_t first = arrays_.runs[k].firstCell;
        int32_t end = arrays_.runs[k].endCell;
        while (++k < endRun && arrays_.runs[k].firstCell == end && seen(arrays_.runs[k].bounds))
            end = arrays_.runs[k].endCell;
        if (!loaded) {
            orientation.load();
            loaded = true;
        }
        drawCells(row, first, end);
    }
}

void CellCache::drawCells(int32_t row, int32_t firstCell, int32_t endCell) {
    const float* positions = nullptr;
    const float* colours = nullptr;
    if (wireframe_) {
        fillWireCells(arrays_, row, firstCell, endCell, wireRow_);
        positions = wireRow_.positions.data();
        colours = wireRow_.colours.data();
    } else {
        const size_t first = 3 * static_cast<size_t>(row) * static_cast<size_t>(arrays_.pointsPerRow);
        positions = &arrays_.positions[first];
        colours = &arrays_.colours[first];
    }
    const size_t corners = wireframe_ ? kWireCellCorners.size() : kFilledCellCorners.size();
    glVertexPointer(3, GL_FLOAT, 0, positions);
    glColorPointer(3, GL_FLOAT, 0, colours);
    glDrawElements(wireframe_ ? GL_LINES : GL_TRIANGLES, static_cast<GLsizei>(corners * size_t(endCell - firstCell)),
                   GL_UNSIGNED_INT, &rowIndices_[corners * static_cast<size_t>(firstCell)]);
}

void CellCache::endRows() const {
    glPopAttrib();
    glPopClientAttrib();
}

size_t CellCache::bytesHeld() const {
    return bytesOf(arrays_.positions) + bytesOf(arrays_.colours) + bytesOf(arrays_.runs) + bytesOf(arrays_.rowRuns) +
           bytesOf(arrays_.rowBounds) + bytesOf(rowIndices_) + bytesOf(wireRow_.positions) +
           bytesOf(wireRow_.colours);
}
