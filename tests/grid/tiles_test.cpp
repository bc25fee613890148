// A raster read a tile at a time, at every level of its pyramid.
#include <chrono>
#include <cmath>
#include <thread>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "grid/tile_pyramid.h"
#include "read/tile_stream.h"
#include "read/tiled_raster.h"
#include "support/fixtures.h"
#include "support/raster_files.h"

namespace {

using namespace std::chrono_literals;

// Sides are halved, rounding up, until both fit in one tile: 1000 x 300 with tiles of 128 goes
// 1000, 500, 250, 125 in width, so it has 4 levels. 257 is a sample too wide for a 256 tile and
// needs a second level, 129 wide.
TEST(TileLayout, LevelsHalveRoundingUpUntilOneTileHoldsTheLevel) {
    const struct {
        int64_t width, height;
        int32_t tile;
        int32_t levels;
        // The tiles across and down level 1. For 1000 x 300 that level is 500 x 150, hence 4 x 2
        // tiles of 128, the last ones part filled. A raster of one level has no level 1, so the
        // check below passes over it.
        int32_t columns1, rows1;
    } cases[] = {
        {256, 256, 256, 1, 1, 1},     {257, 10, 256, 2, 1, 1},     {1000, 300, 128, 4, 4, 2},
        {65536, 65536, 256, 9, 128, 128}, {100000000, 1, 256, 20, 195313, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const TileLayout layout(c.width, c.height, c.tile);
        EXPECT_EQ(layout.levels(), c.levels);
        EXPECT_LE(layout.levelWidth(c.levels - 1), c.tile);
        EXPECT_LE(layout.levelHeight(c.levels - 1), c.tile);
        if (c.levels > 1) {
            EXPECT_EQ(layout.columns(1), c.columns1);
            EXPECT_EQ(layout.rows(1), c.rows1);
        }
    }
    // Children cover their parent, fewer along the far edges.
    const TileLayout layout(1000, 300, 128);
    // A key is level, column, row. The 250 x 75 samples of level 2 fill 2 tiles across and 1 down,
    // so the single tile of level 3 has 2 children where an inner tile has 4.
    EXPECT_EQ(layout.childrenOf({1, 0, 0}).size(), 4u);
    EXPECT_EQ(layout.childrenOf({3, 0, 0}).size(), 2u);
    // Column and row are halved rounding down: 7 becomes 3 and 2 becomes 1.
    EXPECT_EQ(layout.parentOf({0, 7, 2}), (TileKey{1, 3, 1}));
    // A tile's window takes one sample before it and two past it, within
    // the level.
    const TileWindow first = tileWindowOf(layout, {0, 0, 0}), last = tileWindowOf(layout, {0, 7, 2});
    // Windows are half open. Tile 0 has nothing before it and ends at 128 + 2 = 130. Tile 7 starts
    // at 7 * 128 - 1 = 895, and its end of 1026 is cut to the width, 1000.
    EXPECT_EQ(first.columns.first, 0);
    EXPECT_EQ(first.columns.end, 130);
    EXPECT_EQ(last.columns.first, 895);
    EXPECT_EQ(last.columns.end, 1000);
    EXPECT_EQ(last.rows.first, 255);
    EXPECT_EQ(last.rows.end, 300);
    EXPECT_EQ(tileSizeFor(512, 512), 512);
    EXPECT_EQ(tileSizeFor(1000, 1), kDefaultTileSize);
}

// Rows and columns get waves of different lengths, so swapped indices show. The result is a whole
// number between 100 and 902, which Float32 holds exactly; the last term varies from sample to
// sample, so that a tile read one sample off differs.
double valueAt(int32_t i, int32_t j) { return std::round(500 + 400 * std::sin(i * 0.05) * std::cos(j * 0.031)) + (i + j) % 3; }

RasterImage hills(int32_t width, int32_t height) {
    RasterImage image = bandOf(width, height, RasterImage::Type::Float32, valueAt);
    image.crs = "EPSG:32631";
    image.geoTransform = std::array<double, 6>{500000, 1, 0, 5000000, 0, -1};
    return image;
}

// The mean of the samples of level 0 that a sample of level k covers.
double blockMean(int32_t k, int64_t row, int64_t column, int64_t width, int64_t height) {
    // A sample of level k stands for a square of 2^k samples on a side, 8 for level 3.
    const int64_t side = int64_t{1} << k;
    double sum = 0;
    int count = 0;
    // Blocks on the far edges are cut at the raster's sides. In a raster 700 wide, column 87 of
    // level 3 covers 696 to 699, 4 columns instead of 8.
    for (int64_t i = row * side; i < std::min((row + 1) * side, height); ++i)
        for (int64_t j = column * side; j < std::min((column + 1) * side, width); ++j)
            sum += valueAt(static_cast<int32_t>(i), static_cast<int32_t>(j)), ++count;
    // Divided by the samples really met, not by side * side, so cut blocks keep a true mean. The
    // row and column must lie within the level, or there is nothing to count.
    return sum / count;
}

// Every sample of every tile, border included, against the block means of
// the raster's values.
void expectEveryLevel(const TiledRaster& raster, double tolerance, int32_t levels) {
    const TileLayout& layout = raster.layout();
    for (int32_t k = 0; k < levels; ++k)
        for (int32_t row = 0; row < layout.rows(k); ++row)
            for (int32_t column = 0; column < layout.columns(k); ++column) {
                SCOPED_TRACE(testing::Message() << "level " << k << " tile " << column << ", " << row);
                TileHeights tile;
                std::string reason;
                // A failed ASSERT leaves this helper alone; the test that called it goes on with
                // its next line.
                ASSERT_TRUE(raster.readTile({k, column, row}, tile, reason)) << reason;
                const TileWindow window = tileWindowOf(layout, {k, column, row});
                // The sizes must agree before the loops, because sample (r, c) of the tile is
                // matched with the window's first row plus r and first column plus c.
                ASSERT_EQ(tile.width, window.columns.size());
                ASSERT_EQ(tile.height, window.rows.size());
                // Counting the differing samples gives one failure for a tile instead of one for
                // each of its thousands of samples.
                int differing = 0;
                for (int32_t r = 0; r < tile.height; ++r)
                    for (int32_t c = 0; c < tile.width; ++c)
                        differing += std::abs(tile.at(r, c) - blockMean(k, window.rows.first + r, window.columns.first + c,
                                                                        layout.width(), layout.height())) > tolerance;
                EXPECT_EQ(differing, 0);
            }
}

TEST(TiledRaster, LevelsTheFileLacksAreMadeFromItsSamples) {
    TempDir dir;
    const std::string path = writeRasterFile(dir, "tiled.tif", "GTiff", hills(700, 300),
                                             {"TILED=YES", "BLOCKXSIZE=128", "BLOCKYSIZE=128"});
    std::string reason;
    const std::unique_ptr<TiledRaster> raster = TiledRaster::open(path, "tiled.tif", reason);
    ASSERT_TRUE(raster) << reason;
    EXPECT_EQ(raster->layout().tileSize(), 128);
    // The width goes 700, 350, 175, 88, and 88 is the first to fit in 128.
    EXPECT_EQ(raster->layout().levels(), 4);
    ASSERT_TRUE(raster->hasLevelsToMake());
    TileHeights tile;
    // The file holds full detail alone, so a coarser tile has to be refused until makeLevels has
    // run.
    EXPECT_FALSE(raster->readTile({3, 0, 0}, tile, reason));
    ASSERT_TRUE(raster->makeLevels(4, nullptr, reason)) << reason;
    EXPECT_GT(raster->madeBytes(), 0u);
    // The means are compared as floats, whose steps near 900 are about 0.00006, so 1e-3 leaves
    // room for rounding and for little else.
    expectEveryLevel(*raster, 1e-3, raster->layout().levels());
}

TEST(TiledRaster, ACloudOptimisedFileGivesEveryLevelFromItsOverviews) {
    TempDir dir;
    const std::string path =
        writeRasterFile(dir, "cog.tif", "COG", hills(700, 300), {"BLOCKSIZE=128", "RESAMPLING=AVERAGE"});
    std::string reason;
    const std::unique_ptr<TiledRaster> raster = TiledRaster::open(path, "cog.tif", reason);
    ASSERT_TRUE(raster) << reason;
    // The overviews in the file stand in for every level above 0, so nothing needs making and no
    // bytes are spent on it.
    EXPECT_FALSE(raster->hasLevelsToMake());
    EXPECT_EQ(raster->madeBytes(), 0u);
    // GDAL's overviews average each level from the one below, which along
    // odd edges weighs the samples a little otherwise; its coarsest, 87 x
    // 37, rounds its sides down, where its blocks no longer match.
    expectEveryLevel(*raster, 40, 3);
    TileHeights coarsest;
    ASSERT_TRUE(raster->readTile({3, 0, 0}, coarsest, reason)) << reason;
    // The layout rounds 87.5 up to 88 columns while the file's overview has 87. Column 87 is thus
    // within the tile but has no sample in the file, and reads as NaN.
    EXPECT_TRUE(std::isnan(coarsest.at(0, 87)));
    EXPECT_NEAR(coarsest.at(20, 40), blockMean(3, 20, 40, 700, 300), 40);
}

TEST(TileStream, TheTilesHeldStayWithinTheBudgetWhileTheViewPansAcrossTheRaster) {
    TempDir dir;
    const std::string path = writeRasterFile(dir, "pan.tif", "GTiff", hills(1500, 900),
                                             {"TILED=YES", "BLOCKXSIZE=64", "BLOCKYSIZE=64"});
    std::string reason;
    std::shared_ptr<TiledRaster> raster = TiledRaster::open(path, "pan.tif", reason);
    ASSERT_TRUE(raster) << reason;
    ASSERT_TRUE(raster->makeLevels(2, nullptr, reason)) << reason;
    // 67 is the 64 of the tile plus the border, one sample before and two past, so this is the
    // size of an inner tile; tiles on the raster's edges are smaller.
    const size_t tileBytes = size_t{67} * 67 * sizeof(float) + sizeof(TileHeights);
    // Six whole tiles of the 24 x 15 of level 0.
    TileStream stream(raster, 6 * tileBytes, 3);
    ASSERT_TRUE(stream.ready()) << stream.failure();
    const TileLayout& layout = stream.layout();
    size_t seen = 0;
    // Each view is a block of 2 x 2 tiles, so the loops stop one short of the last row and column.
    // Four tiles fit in the budget of six, with room for two from earlier views.
    for (int32_t row = 0; row + 1 < layout.rows(0); ++row)
        for (int32_t column = 0; column + 1 < layout.columns(0); column += 2) {
            const std::vector<TileKey> view = {{0, column, row}, {0, column + 1, row}, {0, column, row + 1},
                                               {0, column + 1, row + 1}};
            stream.want(view);
            // Tiles arrive from other threads, so the stream is polled, for about two seconds at
            // most. A view that is still unsettled then does not fail by itself; its absent tiles
            // are just not counted in seen.
            for (int wait = 0; wait < 2000 && !stream.settled(); ++wait) std::this_thread::sleep_for(1ms);
            for (const TileKey& key : view) seen += stream.find(key) != nullptr;
            EXPECT_LE(stream.bytesHeld(), stream.budget());
            // Fewer than a fifteenth of the raster's 360 tiles.
            EXPECT_LT(stream.tilesHeld(), 24u);
        }
    // Most tiles wanted were read and found, though never all held at once.
    EXPECT_GT(seen, size_t(layout.rows(0) - 1) * size_t(layout.columns(0)) / 2);
    EXPECT_TRUE(stream.takeNotes().empty());
}

TEST(TileStream, ATileThatCannotBeReadIsToldOnceForItsLevel) {
    TempDir dir;
    const std::string path =
        writeRasterFile(dir, "cut.tif", "COG", hills(600, 400), {"BLOCKSIZE=64", "RESAMPLING=AVERAGE"});
    // Cut short: a cloud-optimised file stores its overviews first, and
    // the full detail last, which is gone.
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    // Half the length is kept: enough to open the file and lay out its levels, as the ASSERT on
    // raster demands, while tiles at the end of the full detail are lost.
    ASSERT_EQ(truncate(path.c_str(), status.st_size / 2), 0);
    std::string reason;
    std::shared_ptr<TiledRaster> raster = TiledRaster::open(path, "cut.tif", reason);
    ASSERT_TRUE(raster) << reason;
    // 64 MiB is far more than the 10 x 7 tiles of level 0 need, at about 18 KB each, so no tile is
    // missing for want of room.
    TileStream stream(raster, size_t{64} << 20, 2);
    ASSERT_TRUE(stream.ready());
    const TileLayout& layout = stream.layout();
    std::vector<TileKey> all;
    for (int32_t row = 0; row < layout.rows(0); ++row)
        for (int32_t column = 0; column < layout.columns(0); ++column) all.push_back({0, column, row});
    stream.want(all);
    for (int wait = 0; wait < 5000 && !stream.settled(); ++wait) std::this_thread::sleep_for(1ms);
    // The notes are complete once every wanted tile has been read or given up; taken earlier, they
    // could lack the failure.
    ASSERT_TRUE(stream.settled());
    const std::vector<std::string> notes = stream.takeNotes();
    // Many of the 70 tiles fail, yet the level is told of once.
    ASSERT_EQ(notes.size(), 1u);
    // rfind from position 0 tests for a prefix; what follows the colon is the reason, which is
    // left open here.
    EXPECT_EQ(notes[0].rfind("tiles of level 0 cannot be read, shown coarser: ", 0), 0u) << notes[0];
    EXPECT_TRUE(stream.cannotRead(all.back()));
    // Asked again, they are not read again nor told again.
    stream.want(all);
    // Checked without waiting: the stream is settled at once because tiles known to be unreadable
    // are not queued anew.
    EXPECT_TRUE(stream.settled());
    EXPECT_TRUE(stream.takeNotes().empty());
}

}  // namespace
