#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// A raster too large for one grid, seen as a pyramid of square tiles: level
// 0 is the raster at full detail, and level k the raster halved k times (a
// sample of level k the mean of a block of 2^k x 2^k samples of level 0;
// each side rounded up, so that a last block along an edge may be
// smaller). Every level is cut into tiles of `tileSize` samples a side from
// its top-left corner (the last column and row of tiles smaller); the
// coarsest level fits in one tile. Rows count from the top, as files store
// them.
struct TileKey {
    int32_t level = 0;
    int32_t column = 0;
    int32_t row = 0;

    bool operator==(const TileKey& other) const {
        return level == other.level && column == other.column && row == other.row;
    }
    bool operator!=(const TileKey& other) const { return !(*this == other); }
};

struct TileKeyHash {
    size_t operator()(const TileKey& key) const {
        return std::hash<uint64_t>()((uint64_t(uint32_t(key.level)) << 58) ^ (uint64_t(uint32_t(key.row)) << 29) ^
                                     uint64_t(uint32_t(key.column)));
    }
};

// Samples [first, end) of a level along one side.
struct SampleSpan {
    int64_t first = 0;
    int64_t end = 0;
    int64_t size() const { return end - first; }
};

class TileLayout {
public:
    TileLayout() = default;
    TileLayout(int64_t width, int64_t height, int32_t tileSize);

    int64_t width() const { return width_; }
    int64_t height() const { return height_; }
    int32_t tileSize() const { return tileSize_; }
    int32_t levels() const { return levels_; }

    // A side of level k.
    int64_t levelWidth(int32_t k) const { return halved(width_, k); }
    int64_t levelHeight(int32_t k) const { return halved(height_, k); }
    // The tiles of level k across and down.
    int32_t columns(int32_t k) const { return static_cast<int32_t>(halved(levelWidth(k), 0, tileSize_)); }
    int32_t rows(int32_t k) const { return static_cast<int32_t>(halved(levelHeight(k), 0, tileSize_)); }

    // The samples of its level a tile holds, across and down.
    SampleSpan columnsOf(const TileKey& key) const { return spanOf(key.column, levelWidth(key.level)); }
    SampleSpan rowsOf(const TileKey& key) const { return spanOf(key.row, levelHeight(key.level)); }

    // The tile one level coarser that covers key, and the four (or fewer,
    // along the far edges) one level finer that key covers.
    TileKey parentOf(const TileKey& key) const { return {key.level + 1, key.column / 2, key.row / 2}; }
    std::vector<TileKey> childrenOf(const TileKey& key) const;

    // The raster's side in samples at which a side of level k rounds up.
    static int64_t halved(int64_t side, int32_t k, int64_t by = 1) {
        const int64_t divisor = (int64_t{1} << k) * by;
        return (side + divisor - 1) / divisor;
    }

private:
    SampleSpan spanOf(int32_t index, int64_t side) const {
        const int64_t first = int64_t{index} * tileSize_;
        return {first, std::min<int64_t>(first + tileSize_, side)};
    }

    int64_t width_ = 0;
    int64_t height_ = 0;
    int32_t tileSize_ = 256;
    int32_t levels_ = 1;
};

// A tile's heights as read: its samples, the raster's own values (NaN where
// it has no data), with around them a border of the level's neighbouring
// samples, where the level has them: one sample before its first row and
// column, two past its last, so that its cells reach the next tile's first
// samples and the normals at its edges take the neighbours' samples.
// Element (r, c) is sample (rowsOf.first - top + r, columnsOf.first - left
// + c) of the level, rows from the top.
struct TileHeights {
    TileKey key;
    // How many of the border samples it has before its first row and
    // column (0 along the raster's top and left edges, else 1).
    int32_t top = 0;
    int32_t left = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<float> values;

    float at(int32_t r, int32_t c) const {
        return values[static_cast<size_t>(r) * static_cast<size_t>(width) + static_cast<size_t>(c)];
    }
    size_t bytes() const { return values.capacity() * sizeof(float) + sizeof(TileHeights); }
};

// The window of its level a tile's heights are read from: its samples and
// their border, clipped to the level.
struct TileWindow {
    SampleSpan columns;
    SampleSpan rows;
};
TileWindow tileWindowOf(const TileLayout& layout, const TileKey& key);

// The size of a tile's blocks where a file's own are square and no larger
// than the largest the viewer reads at once, else kDefaultTileSize.
constexpr int32_t kDefaultTileSize = 256;
int32_t tileSizeFor(int32_t blockWidth, int32_t blockHeight);

// Where the tiles come from for whoever draws them: tiles asked for, most
// wanted first, come in later, while what is held of them is found at once;
// nothing waits. One thread asks and finds; the tiles come from others.
class TileSupply {
public:
    virtual ~TileSupply() = default;
    virtual const TileLayout& layout() const = 0;
    // The tiles wanted now, most wanted first; what was wanted before and
    // has not come in is forgotten.
    virtual void want(const std::vector<TileKey>& keys) = 0;
    // The tile if it is held, marked drawn now; null while it is not in.
    // The tile stays whole while the pointer is kept.
    virtual std::shared_ptr<const TileHeights> find(const TileKey& key) = 0;
    // Whether a tile failed to be read, and is not asked for again.
    virtual bool cannotRead(const TileKey& key) const = 0;
};
