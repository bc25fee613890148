#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/mat3x3.hpp>

#include "grid/pixel_grid.h"
#include "grid/tile_pyramid.h"
#include "render/light.h"
#include "terrain/colour_ramp.h"

struct ReliefView;

// A raster larger than the grid, drawn in the map view from its tiles at the
// detail the window can show, while the grid holds it reduced for everything
// else: the view's centre and zoom stay those of the reduced grid (every
// factor-th sample of every factor-th row), onto which the tiles' samples
// are placed. Each frame draws, region by region, the tiles of the level
// whose cells cover about a pixel, each region whose tile is not read yet
// from the finest coarser tile that is; it never waits for a read. Where
// regions at different levels meet, each drawn region hangs a skirt from
// its inner edges, down past the lowest height, which fills any gap between
// their edges and stays hidden under the surface where there is none.
class TiledGround {
public:
    // reduced is the grid the raster was read into at 1/factor; tiles must
    // outlive the ground.
    TiledGround(TileSupply& tiles, const PixelGrid& reduced, int32_t factor);
    ~TiledGround();
    TiledGround(const TiledGround&) = delete;
    TiledGround& operator=(const TiledGround&) = delete;

    const TileLayout& layout() const { return tiles_.layout(); }

    // The level a frame draws under the matrix seen (seenInMapView) in a
    // viewport of width x height pixels: the finest whose cells cover at
    // least a pixel (as the map view's levels are chosen), and no finer
    // than view.step samples.
    int32_t levelFor(const ReliefView& view, const glm::dmat3& seen, int width, int height) const;

    // The tiles of that level a frame needs: those that can reach the
    // window, nearest its centre first.
    std::vector<TileKey> tilesInView(const ReliefView& view, const glm::dmat3& seen, int width, int height) const;

    // Asks for the tiles in view and draws what is held of them, under GL's
    // model-view matrix as seen; returns whether every tile was drawn at the
    // level asked (none from a coarser one).
    bool draw(const ReliefView& view, const glm::dmat3& seen, int width, int height);

    // Whether the last frame drew every tile at the level it asked for,
    // but those that cannot be read.
    bool lastFrameWhole() const { return lastWhole_; }

    // The bytes of the vertex arrays held for the tiles last drawn.
    size_t arrayBytes() const;

private:
    struct Arrays;
    struct Style;
    struct Placement {
        double sx, sy, sz, tx, ty, tz;
    };
    Placement placementOf(const ReliefView& view, const TileHeights& tile) const;
    const Arrays& arraysOf(const ReliefView& view, const std::shared_ptr<const TileHeights>& tile);
    void drawRegion(const ReliefView& view, const TileHeights& tile, const Arrays& arrays, int32_t firstRow,
                    int32_t endRow, int32_t firstColumn, int32_t endColumn);
    bool reachesWindow(const ReliefView& view, const glm::dmat3& seen, const TileKey& key) const;

    TileSupply& tiles_;
    ElevationRange elevation_;
    int32_t reducedHeight_;
    int32_t factor_;
    std::unordered_map<TileKey, std::unique_ptr<Arrays>, TileKeyHash> arrays_;
    std::unique_ptr<Style> style_;
    uint64_t frame_ = 0;
    bool lastWhole_ = true;
    std::vector<uint32_t> indices_;
    std::vector<float> skirtPositions_;
    std::vector<float> skirtColours_;
};
