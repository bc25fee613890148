// reliefscope --layer, run as a user would: the line each layer prints, the
// layer in the frames, and the files refused with status 2.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/controls/options.h"
#include "render/layer_drape.h"
#include "support/fixtures.h"
#include "support/png_file.h"
#include "support/stl_mesh.h"
#include "support/vector_files.h"
#include "support/viewer_process.h"

namespace {

using namespace std::chrono_literals;


// Returns the last line together with its newline, if it has one. For "a\nb\n" the final newline
// is set aside, end is 3, the search from 2 finds the newline at 1, and the result is "b\n". Empty
// text gives an empty string, and a lone newline is returned whole through the test for end being
// 0.
std::string lastLine(const std::string& text) {
    const size_t end = text.size() && text.back() == '\n' ? text.size() - 1 : text.size();
    const size_t start = text.rfind('\n', end ? end - 1 : 0);
    return text.substr(start == std::string::npos || end == 0 ? 0 : start + 1);
}

// Counts only pixels that match the layer's colour exactly. Pixels blended with the terrain are
// missed, which is why the tests ask for a minimum and not for an exact number. The layer's number
// is its place among the --layer options, from 0.
size_t pixelsOfLayer(const PngPixels& picture, size_t layer) {
    const LayerColour colour = layerColour(layer);
    size_t count = 0;
    for (size_t k = 0; k + 2 < picture.rgb.size(); k += 3)
        count += picture.rgb[k] == colour.r && picture.rgb[k + 1] == colour.g && picture.rgb[k + 2] == colour.b;
    return count;
}

// Takes points in grid units through the raster's map coordinates to longitude and latitude. The
// tests can so choose places by grid position, while the program has to project them back onto the
// raster.
std::vector<LayerPoint> lonLat(const std::vector<LayerPoint>& gridPoints) {
    std::vector<LayerPoint> points;
    for (const LayerPoint& p : gridPoints) points.push_back(reprojected(mapOfGridPoint(p.x, p.y), kTestCrs, "EPSG:4326"));
    return points;
}

class LayerCommandLine : public testing::Test {
protected:
    // 101 grid points a side make 100 cells, a number the emboss test depends on for its
    // millimetre scale.
    void SetUp() override { cone = writeConeRaster(dir, "cone.tif", 101); }

    TempDir dir;
    std::string cone;
};

TEST_F(LayerCommandLine, EachLayerSaysWhatItHoldsAndIsDrawnInItsColour) {
    const std::vector<LayerPoint> walk = lonLat({{10, 10}, {50, 50}, {90, 20}});
    const std::string gpx = writeGpx(dir, "walk.gpx", walk, {{walk[1], "Summit"}});
    VectorFeatures river;
    river.lines = {lonLat({{20, 80}, {80, 80}})};
    const std::string geojson = writeVectorFile(dir, "river.geojson", "GeoJSON", river, "EPSG:4326");
    // Grid positions of 500 and 600 are far beyond the 100 cells of the cone. Such a layer is
    // reported, but the run still succeeds.
    const std::string far = writeGpx(dir, "far.gpx", lonLat({{500, 500}, {600, 600}}), {});
    const std::string out = dir.path("out.png");
    const Finished run =
        runViewer({"--layer", gpx, "--layer", geojson, "--layer", far, "--output", out, "--keys", "y", cone});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("reliefscope: " + gpx + ": 1 track, 3 points, 1 waypoint\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("reliefscope: " + geojson + ": 1 line, 2 points\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("reliefscope: " + far + ": lies outside the raster\n"), std::string::npos) << run.err;
    // Hidden by y: the frame of the raster alone.
    EXPECT_EQ(pixelsOfLayer(readPng(out), 0), 0u);
    // Without this, the frame of the run before could be read again if the next run wrote none.
    std::filesystem::remove(out);
    ASSERT_EQ(runViewer({"--layer", gpx, "--layer", geojson, "--output", out, cone}).status, 0);
    const PngPixels picture = readPng(out);
    // Layer 0 is the GPX file and layer 1 the GeoJSON file, in the order they were given.
    EXPECT_GT(pixelsOfLayer(picture, 0), 100u);
    EXPECT_GT(pixelsOfLayer(picture, 1), 50u);
}

TEST_F(LayerCommandLine, AFileThatCannotBeUsedEndsTheRunWithOneLineAndStatus2) {
    const std::string bitmap = dir.writeBitmap("plain.bmp", solidGrid(20, 20, 9, 9, 9));
    const std::string csv = dir.writeBytes("table.csv", {'x', ',', 'y', '\n'});
    const std::string gpx = writeGpx(dir, "walk.gpx", lonLat({{10, 10}, {50, 50}}), {});
    // The layer is also the name the error must carry, the picture is the last argument, and the
    // line is the reason expected after the name.
    struct Case {
        std::string layer, picture, line;
    };
    // The first two layers fail by themselves, one absent and one of no known format. The third is
    // a sound GPX file that fails only because of the picture it is put on.
    const Case cases[] = {
        {dir.path("missing.gpx"), cone, "No such file or directory"},
        {csv, cone, "not a GPX, GeoJSON, KML, shapefile or GeoPackage file"},
        {gpx, bitmap, "the picture has no georeferencing to place it on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        const std::string out = dir.path("never.png");
        const Finished run = runViewer({"--output", out, "--layer", c.layer, c.picture});
        EXPECT_EQ(run.status, 2);
        // Only the last line is compared, so the program may print others before it.
        EXPECT_EQ(lastLine(run.err), "reliefscope: " + c.layer + ": " + c.line + "\n");
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST_F(LayerCommandLine, ALayerWithoutASystemOnAPictureIsPlacedByPixelsAndSaysSo) {
    const std::string bitmap = dir.writeBitmap("plain.bmp", solidGrid(40, 40, 90, 90, 90));
    VectorFeatures plan;
    // Read as pixel coordinates, the line from 5,5 to 35,35 lies wholly inside the 40 by 40
    // picture.
    plan.lines = {{{5, 5}, {35, 35}}};
    const std::string shapefile = writeVectorFile(dir, "plan.shp", "ESRI Shapefile", plan, "");
    const std::string out = dir.path("out.png");
    const Finished run = runViewer({"--layer", shapefile, "--output", out, bitmap});
    ASSERT_EQ(run.status, 0) << run.err;
    // The whole output is compared, so the note on placement has to come first and nothing else
    // may be printed.
    EXPECT_EQ(run.err, "reliefscope: " + shapefile + ": no coordinate system, placed by pixel coordinates\n" +
                           "reliefscope: " + shapefile + ": 1 line, 2 points\n");
    EXPECT_GT(pixelsOfLayer(readPng(out), 0), 50u);
}

}  // namespace

namespace {

// How far a place is from the track, both in grid units.
double distanceToTrack(double x, double y, const std::vector<LayerPoint>& track) {
    // Stays at this value for a track of fewer than two points, which has no segment to measure.
    double nearest = 1e9;
    for (size_t k = 1; k < track.size(); ++k) {
        const LayerPoint& a = track[k - 1];
        const LayerPoint& b = track[k];
        const double dx = b.x - a.x, dy = b.y - a.y;
        // The share of the segment at which its nearest point lies, held between the two ends. For
        // 30,32 and the segment from 10,10 to 50,50 it is 1680 / 3200 = 0.525, the nearest point
        // is 31,31 and the distance 1.41. Successive points must differ, or the length divided by
        // is zero.
        const double t = std::clamp(((x - a.x) * dx + (y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        nearest = std::min(nearest, std::hypot(x - a.x - t * dx, y - a.y - t * dy));
    }
    return nearest;
}

// The highest z of the mesh at each place across, the top's.
std::map<std::pair<long, long>, float> topHeights(const StlMesh& mesh) {
    std::map<std::pair<long, long>, float> top;
    for (const StlFacet& facet : mesh.facets)
        for (const auto& corner : facet.corners) {
            // Places are keyed in whole thousandths, so corners shared by several facets meet in
            // one entry even if their floats differ slightly.
            const std::pair<long, long> at{std::lround(corner[0] * 1000), std::lround(corner[1] * 1000)};
            const auto found = top.find(at);
            // The base and the walls have corners at the same places as the top, so the highest
            // one is kept.
            if (found == top.end() || found->second < corner[2]) top[at] = corner[2];
        }
    return top;
}

TEST_F(LayerCommandLine, EmbossRaisesTheTracksOnTheSolidWhichStaysClosed) {
    const std::vector<LayerPoint> track = {{10, 10}, {50, 50}, {90, 20}};
    const std::string gpx = writeGpx(dir, "walk.gpx", lonLat(track), {});
    const std::string plain = dir.path("plain.stl"), embossed = dir.path("embossed.stl");
    // The plain solid is given the layer too, so the two runs differ only by --emboss.
    ASSERT_EQ(runViewer({"--layer", gpx, "--stl", plain, cone}).status, 0);
    const Finished run = runViewer({"--layer", gpx, "--emboss", "1.5", "--stl", embossed, cone});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(admeshProblems(embossed), "");
    const auto before = topHeights(readStl(plain)), after = topHeights(readStl(embossed));
    // Embossing may move points up but not add or drop any. The lookup by place further down
    // relies on it, as at() throws for a missing key.
    ASSERT_EQ(before.size(), after.size());
    // A grid point is a millimetre across at 100 mm for 100 cells.
    size_t raised = 0;
    for (const auto& [at, z] : after) {
        const double x = at.first / 1000.0, y = at.second / 1000.0;
        const double rise = z - before.at(at);
        const double fromTrack = distanceToTrack(x, y, track);
        // With one grid unit to the millimetre, mesh positions can be measured against the track
        // directly. Everything within half a cell of it must be raised by the full height.
        if (fromTrack <= 0.5) {
            EXPECT_NEAR(rise, 1.5, 1e-3) << x << ", " << y;
        }
        // A point is either left alone or raised by the full 1.5 mm, with no slope between. Raised
        // points may lie up to half a cell's diagonal away, 0.707, so those between 0.5 and 0.707
        // are free to go either way.
        if (rise > 1e-3) {
            ++raised;
            EXPECT_NEAR(rise, 1.5, 1e-3) << x << ", " << y;
            EXPECT_LE(fromTrack, std::hypot(1, 1) / 2 + 1e-6) << x << ", " << y;
        }
    }
    // The track is about 107 mm long, 56.6 for its first leg and 50 for its second.
    EXPECT_GT(raised, 100u);
    EXPECT_EQ(runViewer({"--emboss", "1", "--stl", dir.path("none.stl"), cone}).err,
              "reliefscope: option '--emboss' needs --layer\n" + std::string(kUsageLine));
}

}  // namespace
