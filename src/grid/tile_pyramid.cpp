/*
 * Works out how many levels a raster's pyramid needs, which finer tiles lie under a tile, and
 * which samples a tile's heights are read from. Everything follows from the raster's sides and the
 * tile size.
 */
#include "grid/tile_pyramid.h"

namespace {

// A block larger than this is not a tile: a frame would read and draw too
// much at once for a pixel of it.
constexpr int32_t kLargestTileSize = 1024;
constexpr int32_t kSmallestTileSize = 64;

}  // namespace

// Adds levels until both sides of the coarsest fit in one tile: a side of 1000 with tiles of 256
// goes 1000, 500, 250, so three levels.
TileLayout::TileLayout(int64_t width, int64_t height, int32_t tileSize)
    : width_(width), height_(height), tileSize_(tileSize) {
    while (levelWidth(levels_ - 1) > tileSize_ || levelHeight(levels_ - 1) > tileSize_) ++levels_;
}

std::vector<TileKey> TileLayout::childrenOf(const TileKey& key) const {
    std::vector<TileKey> children;
    if (key.level == 0) return children;
    const int32_t finer = key.level - 1;
    for (int32_t row = 2 * key.row; row < std::min(2 * key.row + 2, rows(finer)); ++row)
        for (int32_t column = 2 * key.column; column < std::min(2 * key.column + 2, columns(finer)); ++column)
            children.push_back({finer, column, row});
    return children;
}

TileWindow tileWindowOf(const TileLayout& layout, const TileKey& key) {
    const SampleSpan columns = layout.columnsOf(key), rows = layout.rowsOf(key);
    const auto widened = [](SampleSpan span, int64_t side) {
        // The end is exclusive, so + 2 takes in two samples past the tile: [256, 512) on a side of
        // 600 becomes [255, 514).
        return SampleSpan{std::max<int64_t>(span.first - 1, 0), std::min<int64_t>(span.end + 2, side)};
    };
    return {widened(columns, layout.levelWidth(key.level)), widened(rows, layout.levelHeight(key.level))};
}

int32_t tileSizeFor(int32_t blockWidth, int32_t blockHeight) {
    if (blockWidth == blockHeight && blockWidth >= kSmallestTileSize && blockWidth <= kLargestTileSize)
        return blockWidth;
    return kDefaultTileSize;
}
