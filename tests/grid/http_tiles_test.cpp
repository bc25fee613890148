// A cloud-optimised GeoTIFF read a tile at a time from a server, through
// HTTP range requests, from a server on the loopback that can misbehave.
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <thread>

#include <gtest/gtest.h>

#include "read/raster_url.h"
#include "read/tile_stream.h"
#include "read/tiled_raster.h"
#include "support/fixtures.h"
#include "support/range_server.h"
#include "support/raster_files.h"

namespace {

using namespace std::chrono_literals;

// Stream buffer iterators skip no whitespace and binary mode translates no line ends, so the
// vector holds the file as it lies on disk. A file that cannot be opened gives an empty vector,
// not an error.
std::vector<uint8_t> bytesOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// At 128 samples a tile, 700 by 300 makes 6 columns and 3 rows of tiles at level 0. The last is
// column 5, row 2, and only 60 by 44 of its samples lie inside the raster. Halving gives 350 by
// 150, 175 by 75 and 88 by 38 for levels 1 to 3.
std::string writeCog(const TempDir& dir) {
    RasterImage image = bandOf(700, 300, RasterImage::Type::Float32, [](int32_t i, int32_t j) {
        return std::round(500 + 400 * std::sin(i * 0.05) * std::cos(j * 0.031));
    });
    image.crs = "EPSG:32631";
    image.geoTransform = std::array<double, 6>{500000, 1, 0, 5000000, 0, -1};
    return writeRasterFile(dir, "cog.tif", "COG", image, {"BLOCKSIZE=128", "RESAMPLING=AVERAGE"});
}

// NaN equals nothing, itself included, so two of them at the same place are matched by hand. The
// sizes are compared first because the loop counts by the values of a alone.
bool sameValues(const TileHeights& a, const TileHeights& b) {
    if (a.width != b.width || a.height != b.height) return false;
    for (size_t k = 0; k < a.values.size(); ++k)
        if (!(a.values[k] == b.values[k] || (std::isnan(a.values[k]) && std::isnan(b.values[k])))) return false;
    return true;
}

TEST(HttpRaster, ServedTilesAreTheFilesTilesFetchedInParts) {
    TempDir dir;
    const std::string path = writeCog(dir);
    const std::vector<uint8_t> bytes = bytesOf(path);
    RangeServer server(bytes);
    std::string reason;
    const auto local = TiledRaster::open(path, "cog.tif", reason);
    const auto remote = TiledRaster::open(server.url("cog.tif"), "cog.tif", reason);
    ASSERT_TRUE(local && remote) << reason;
    EXPECT_FALSE(remote->hasLevelsToMake());
    const TileLayout& layout = remote->layout();
    // The coarsest tile comes without the whole file.
    TileHeights coarse, coarseHere;
    ASSERT_TRUE(remote->readTile({layout.levels() - 1, 0, 0}, coarse, reason)) << reason;
    // The bound covers the opening and one tile together, so it has to be checked before the loop,
    // whose reads make the server send more.
    EXPECT_LT(server.bytesSent(), bytes.size() / 2);
    // A tile of every level, the last of level 0 at the far corner.
    for (const TileKey& key : std::vector<TileKey>{{0, 5, 2}, {0, 2, 1}, {1, 1, 0}, {2, 0, 0}, {3, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "level " << key.level << " tile " << key.column << ", " << key.row);
        TileHeights there, here;
        ASSERT_TRUE(remote->readTile(key, there, reason)) << reason;
        ASSERT_TRUE(local->readTile(key, here, reason)) << reason;
        EXPECT_TRUE(sameValues(there, here));
    }
}

TEST(HttpRaster, AServerThatStallsRefusesOrCutsLeavesTheTilesCoarserWithOneLine) {
    TempDir dir;
    const std::vector<uint8_t> bytes = bytesOf(writeCog(dir));
    // Makes a stalled request give up well within the wait below.
    setNetworkTimeout(1);
    const struct {
        const char* name;
        RangeServer::Behaviour behaviour;
    } cases[] = {{"stalls", RangeServer::Behaviour::Stall},
                 {"refuses", RangeServer::Behaviour::Refuse},
                 {"cuts", RangeServer::Behaviour::Cut}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RangeServer server(bytes);
        std::string reason;
        std::shared_ptr<TiledRaster> raster = TiledRaster::open(server.url("cog.tif"), "cog.tif", reason);
        ASSERT_TRUE(raster) << reason;
        TileStream stream(raster, size_t{64} << 20, 2);
        ASSERT_TRUE(stream.ready()) << stream.failure();
        // The misbehaviour starts once the raster is open and the stream ready, so that what fails
        // is the read of a tile and not the opening.
        server.behave(c.behaviour);
        const std::vector<TileKey> wanted = {{0, 5, 2}};
        stream.want(wanted);
        // 600 waits of 50 ms come to 30 seconds at most. The loop ends early once the stream
        // settles, and the assertion after it tells settling from running out of time.
        for (int wait = 0; wait < 600 && !stream.settled(); ++wait) std::this_thread::sleep_for(50ms);
        ASSERT_TRUE(stream.settled());
        for (const TileKey& key : wanted) EXPECT_TRUE(stream.cannotRead(key));
        const std::vector<std::string> notes = stream.takeNotes();
        ASSERT_EQ(notes.size(), 1u);
        // Searching back from position 0 can match only at the start. The rest of the line is left
        // open, since the three failures need not be worded alike.
        EXPECT_EQ(notes[0].rfind("tiles of level 0 cannot be read, shown coarser: ", 0), 0u) << notes[0];
        // The tile asked for three times.
        EXPECT_GE(server.requests(), 3);
    }
}

}  // namespace
