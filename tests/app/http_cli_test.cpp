// The real binary on a GeoTIFF named by its URL, served from the loopback.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "support/fixtures.h"
#include "support/png_file.h"
#include "support/range_server.h"
#include "support/raster_files.h"
#include "support/viewer_process.h"

namespace {

using namespace std::chrono_literals;

std::vector<uint8_t> bytesOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class HttpTest : public testing::Test {
protected:
    HttpTest() {
        // The extremes of the formula are what the test below expects the program to print. At i =
        // 22, j = 0 the height is 549.9, stored as 550, and at i = 67, j = 0 it is 50.1, stored as
        // 50. Changing the amplitude, the offset or the 30 m pixel means changing that expected
        // line too.
        RasterImage image = bandOf(300, 200, RasterImage::Type::Int16, [](int32_t i, int32_t j) {
            return std::lround(300 + 250 * std::sin(i * 0.07) * std::cos(j * 0.05));
        });
        image.crs = "EPSG:32631";
        image.geoTransform = std::array<double, 6>{500000, 30, 0, 5000000, 0, -30};
        local = writeRasterFile(dir, "hills.tif", "COG", image, {"BLOCKSIZE=64"});
    }

    // Declared before the path because the constructor body writes the raster into it.
    TempDir dir;
    std::string local;
};

TEST_F(HttpTest, AServedRasterDrawsTheFramesOfTheFile) {
    RangeServer server(bytesOf(local));
    const std::string url = server.url("hills.tif");
    for (const std::vector<std::string>& view : {std::vector<std::string>{}, {"--shade", "--keys", "\t9"}}) {
        const std::string fromFile = dir.path("file.png"), fromServer = dir.path("server.png");
        // Both views write to the same two names, so the frames of the first are removed.
        // Otherwise a second run that wrote nothing would be compared by its leftovers.
        std::remove(fromFile.c_str());
        std::remove(fromServer.c_str());
        std::vector<std::string> fileArgs = {"--output", fromFile, "--frames", "2", local};
        std::vector<std::string> serverArgs = {"--output", fromServer, "--frames", "2", url};
        // The options of the view go in front, which keeps the raster's path or URL the last
        // argument.
        for (auto* args : {&fileArgs, &serverArgs}) args->insert(args->begin(), view.begin(), view.end());
        const auto a = runWithoutDisplay(fileArgs), b = runWithoutDisplay(serverArgs);
        EXPECT_EQ(a->waitForExit(0s), 0) << a->standardError();
        EXPECT_EQ(b->waitForExit(0s), 0) << b->standardError();
        EXPECT_EQ(b->standardError(), "reliefscope: " + url + ": heights 50 to 550 m, pixel 30 x 30 m\n");
        EXPECT_TRUE(readPng(fromServer).rgb == readPng(fromFile).rgb);
    }
    // Equal frames alone would not show that the heights came over HTTP. The count does.
    EXPECT_GT(server.requests(), 0);
}

TEST_F(HttpTest, AServerThatCannotBeReachedEndsTheRunOnOneLine) {
    std::string closed;
    {
        // The server lives only for this block, so its URL outlasts it and names a port that it no
        // longer serves.
        RangeServer gone(bytesOf(local));
        closed = gone.url("hills.tif");
    }
    RangeServer stalling(bytesOf(local));
    stalling.behave(RangeServer::Behaviour::Stall);
    RangeServer refusing(bytesOf(local));
    refusing.behave(RangeServer::Behaviour::Refuse);
    for (const std::string& url : {closed, stalling.url("hills.tif"), refusing.url("hills.tif")}) {
        SCOPED_TRACE(url);
        const std::string out = dir.path("never.png");
        // The stalling server never completes its answer, so that run ends only through the
        // timeout.
        const auto run = runWithoutDisplay({"--output", out, "--network-timeout", "1", url});
        EXPECT_EQ(run->waitForExit(0s), 1);
        const std::string error = run->standardError();
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix and leaves the wording of the reason open.
        EXPECT_EQ(error.rfind("reliefscope: " + url + ": ", 0), 0u) << error;
        EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
        EXPECT_EQ(namesIn(dir.path("")).count("never.png"), 0u);
    }
}

}  // namespace
