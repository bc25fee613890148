/*
 * Checks that vector files land on the right grid points of a raster. Most tests make a round
 * trip: known grid points are taken onto the map, reprojected into a file's system, written,
 * loaded against the raster's georeferencing and compared with the points they began as. The rest
 * cover the files that are refused, the cutting of lines at the grid's edge and the texts that sum
 * up a layer.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/fixtures.h"
#include "support/raster_files.h"
#include "support/vector_files.h"
#include "vectors/layer_placement.h"
#include "vectors/vector_file.h"

namespace {

// Grid points run from 0 to 100 each way, so the whole of kWalk lies inside and none of it is cut.
constexpr int kSize = 101;

// The raster is written and loaded just for its georeferencing, which is returned by value and
// outlives the grid.
Georeferencing testGeoreferencing(const TempDir& dir) {
    return loadedGrid(writeConeRaster(dir, "cone.tif", kSize)).georeferencing;
}

// EXPECT and not ASSERT, which cannot be used in a function that returns a value. After a failed
// load the test goes on, so callers assert the sizes before they index.
LoadedLayer loaded(const std::string& path, const Georeferencing& georeferencing, int size = kSize) {
    LoadedLayer layer;
    std::string reason;
    EXPECT_TRUE(loadVectorLayer(path, georeferencing, size, size, layer, reason)) << reason;
    return layer;
}

// The counterpart of loaded: a file that does load fails the test, and the reason comes back for
// the caller to compare.
std::string refusal(const std::string& path, const Georeferencing& georeferencing) {
    LoadedLayer layer;
    std::string reason;
    EXPECT_FALSE(loadVectorLayer(path, georeferencing, kSize, kSize, layer, reason)) << path;
    return reason;
}

// j is the column and i the row, so x is held against j; the tolerance is in grid points.
void expectNear(const LayerPoint& p, double j, double i, double within = 1e-6) {
    EXPECT_NEAR(p.x, j, within);
    EXPECT_NEAR(p.y, i, within);
}

// The grid points a walk passes, and the same taken onto the map in a system.
const std::vector<LayerPoint> kWalk = {{10, 20}, {50, 50}, {90, 30.5}, {60.25, 80}};

// Two steps: from grid point to the raster's own system, then from there to crs. Loading has to
// undo both.
std::vector<LayerPoint> walkIn(const std::string& crs) {
    std::vector<LayerPoint> points;
    for (const LayerPoint& p : kWalk) points.push_back(reprojected(mapOfGridPoint(p.x, p.y), kTestCrs, crs));
    return points;
}

TEST(VectorFile, GpxTrackAndWaypointsLandOnTheirGridPoints) {
    TempDir dir;
    const std::vector<LayerPoint> lonLat = walkIn("EPSG:4326");
    // The waypoints reuse the track's second and fourth points, so they must land on (50, 50) and
    // (60.25, 80).
    const std::string gpx = writeGpx(dir, "walk.gpx", lonLat, {{lonLat[1], "Summit"}, {lonLat[3], "Hut"}});
    const LoadedLayer layer = loaded(gpx, testGeoreferencing(dir));
    EXPECT_EQ(layerLoadText(layer), "1 track, 4 points, 2 waypoints");
    EXPECT_EQ(layer.note, "");
    ASSERT_EQ(layer.layer.lines(), 1u);
    ASSERT_EQ(layer.layer.points.size(), kWalk.size());
    for (size_t k = 0; k < kWalk.size(); ++k) expectNear(layer.layer.points[k], kWalk[k].x, kWalk[k].y);
    ASSERT_EQ(layer.layer.places.size(), 2u);
    EXPECT_EQ(layer.layer.places[0].name, "Summit");
    expectNear(layer.layer.places[0].at, 50, 50);
    EXPECT_EQ(layer.layer.places[1].name, "Hut");
}

// The same walk in several systems and formats lands where it does in the
// raster's own system.
TEST(VectorFile, EverySystemAndFormatLandsWhereTheRastersDoes) {
    struct Case {
        const char* name;
        const char* driver;
        const char* crs;
        // A shapefile holds one kind of geometry.
        bool places;
    };
    const Case cases[] = {
        {"walk.geojson", "GeoJSON", "EPSG:32632", true}, {"mercator.geojson", "GeoJSON", "EPSG:3857", true},
        {"lambert.shp", "ESRI Shapefile", "EPSG:2154", false}, {"walk.gpkg", "GPKG", "EPSG:4326", true},
        {"walk.kml", "KML", "EPSG:4326", true},
    };
    TempDir dir;
    const Georeferencing georeferencing = testGeoreferencing(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The coordinates written differ from case to case, yet each is compared with the same
        // kWalk, so a wrong reprojection shows as a shifted point.
        const std::vector<LayerPoint> points = walkIn(c.crs);
        VectorFeatures features;
        features.lines = {points};
        // The third point of the walk, (90, 30.5) on the grid.
        if (c.places) features.places = {{points[2], "Lake"}};
        const LoadedLayer layer = loaded(writeVectorFile(dir, c.name, c.driver, features, c.crs), georeferencing);
        EXPECT_EQ(layerLoadText(layer), c.places ? "1 line, 4 points, 1 place" : "1 line, 4 points");
        ASSERT_EQ(layer.layer.points.size(), kWalk.size());
        for (size_t k = 0; k < kWalk.size(); ++k) expectNear(layer.layer.points[k], kWalk[k].x, kWalk[k].y, 1e-5);
        // Without a place written there is none to index below.
        if (!c.places) continue;
        ASSERT_EQ(layer.layer.places.size(), 1u);
        EXPECT_EQ(layer.layer.places[0].name, "Lake");
        expectNear(layer.layer.places[0].at, kWalk[2].x, kWalk[2].y, 1e-5);
    }
}

TEST(VectorFile, ALayerWithoutASystemIsTakenAsLongitudeAndLatitude) {
    TempDir dir;
    VectorFeatures features;
    features.lines = {walkIn("EPSG:4326")};
    const LoadedLayer layer =
        loaded(writeVectorFile(dir, "plain.shp", "ESRI Shapefile", features, ""), testGeoreferencing(dir));
    ASSERT_EQ(layer.layer.points.size(), kWalk.size());
    // The points were written in degrees, so one lands on (50, 50) only if the loader reads them
    // as longitude and latitude.
    expectNear(layer.layer.points[1], 50, 50, 1e-5);
}

TEST(VectorFile, OnAPictureWithoutGeoreferencingOnlyALayerWithoutASystemIsPlacedByPixels) {
    TempDir dir;
    VectorFeatures features;
    // Pixel (column, row from the top) edges: the middle of pixel (10, 0)
    // of a picture kSize rows high is grid point (10, kSize - 1).
    features.lines = {{{10.5, 0.5}, {20.5, 10.5}}};
    const Georeferencing none;
    const LoadedLayer layer = loaded(writeVectorFile(dir, "plan.shp", "ESRI Shapefile", features, ""), none);
    EXPECT_EQ(layer.note, "no coordinate system, placed by pixel coordinates");
    ASSERT_EQ(layer.layer.points.size(), 2u);
    expectNear(layer.layer.points[0], 10, kSize - 1);
    // Row 10.5 from the top is the middle of pixel row 10, which counted from the bottom is 100 -
    // 10 = 90, or kSize - 11. Column 20.5 loses its half and gives 20.
    expectNear(layer.layer.points[1], 20, kSize - 11);
    // GPX coordinates are longitude and latitude by definition, so they cannot pass for pixels,
    // and with no georeferencing there is nothing to reproject them onto.
    EXPECT_EQ(refusal(writeGpx(dir, "walk.gpx", walkIn("EPSG:4326"), {}), none),
              "the picture has no georeferencing to place it on");
}

TEST(VectorFile, BadFilesAreRefusedWithOneLine) {
    TempDir dir;
    const Georeferencing georeferencing = testGeoreferencing(dir);
    // Returns the path written, so a case below can create its file in place.
    const auto text = [&](const std::string& name, const std::string& content) {
        return dir.writeBytes(name, std::vector<uint8_t>(content.begin(), content.end()));
    };
    // A system PROJ has no way to the raster's from.
    VectorFeatures features;
    features.lines = {{{0, 0}, {1, 1}}};
    const std::string local = writeVectorFile(dir, "local.shp", "ESRI Shapefile", features, "");
    // Goes beside the shapefile under the same base name, which is where a shapefile's system is
    // read from, and after it, so that writing the shapefile cannot replace it.
    text("local.prj", "LOCAL_CS[\"site grid\",UNIT[\"metre\",1]]");
    struct Case {
        std::string path;
        std::string reason;
    };
    // An empty reason leaves the wording open: such a case need only be refused with some text on
    // a single line.
    const Case cases[] = {
        {dir.path("missing.gpx"), "No such file or directory"},
        {dir.path(""), "not a regular file"},
        {text("table.csv", "x,y\n1,2\n"), "not a GPX, GeoJSON, KML, shapefile or GeoPackage file"},
        {text("broken.geojson", "{\"type\": \"FeatureCollection\", \"features\": [{"), ""},
        {text("broken.gpx", "<gpx><trk><trkseg><trkpt lat="), ""},
        {local, "its coordinate system cannot be transformed to the raster's"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string reason = refusal(c.path, georeferencing);
        EXPECT_FALSE(reason.empty());
        EXPECT_EQ(reason.find('\n'), std::string::npos);
        if (!c.reason.empty()) {
            EXPECT_EQ(reason, c.reason);
        }
    }
}

TEST(LayerPlacement, LinesAreCutToTheGridAndPlacesOutsideLeftOut) {
    const std::array<double, 6> transform = testGeoTransform(kSize);
    const double last = kSize - 1;
    struct Case {
        const char* name;
        std::vector<LayerPoint> line;  // grid points
        std::vector<std::vector<LayerPoint>> expected;
    };
    // The grid's edge counts as inside, and a line that leaves and returns becomes two: the walk
    // up column 50 is cut at row 100, the stretch at row 110 vanishes and a new line starts at
    // (60, 100). In the last case x + y stays at -5, so the line misses the corner (0, 0) although
    // its bounding box overlaps the grid.
    const Case cases[] = {
        {"inside", {{10, 10}, {20, 30}}, {{{10, 10}, {20, 30}}}},
        {"crossing", {{-50, 50}, {150, 50}}, {{{0, 50}, {last, 50}}}},
        {"entering", {{-10, 10}, {10, 10}, {20, 20}}, {{{0, 10}, {10, 10}, {20, 20}}}},
        {"leaving and coming back",
         {{50, 90}, {50, 110}, {60, 110}, {60, 90}},
         {{{50, 90}, {50, last}}, {{60, last}, {60, 90}}}},
        {"along the edge", {{0, 10}, {0, 20}}, {{{0, 10}, {0, 20}}}},
        {"outside", {{-10, -10}, {-20, 50}}, {}},
        {"past a corner", {{-10, 5}, {5, -10}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VectorLayer onMap;
        for (const LayerPoint& p : c.line) onMap.points.push_back(mapOfGridPoint(p.x, p.y));
        // Each entry is the index one past a line's last point; with a single line that is the
        // number of points.
        onMap.lineEnds = {static_cast<uint32_t>(onMap.points.size())};
        // One place inside and one a single column left of the grid, the same for each case, so
        // places are kept or dropped whatever becomes of the line.
        onMap.places = {{mapOfGridPoint(5, 5), "in"}, {mapOfGridPoint(-1, 5), "out"}};
        const VectorLayer placed = placeOnGrid(onMap, transform, kSize, kSize);
        ASSERT_EQ(placed.lines(), c.expected.size());
        for (size_t k = 0; k < placed.lines(); ++k) {
            // The end less the beginning is the number of points in line k. It is asserted first
            // because the loop below indexes by the expected count.
            ASSERT_EQ(placed.lineEnds[k] - placed.lineBegin(k), c.expected[k].size());
            for (size_t n = 0; n < c.expected[k].size(); ++n)
                expectNear(placed.points[placed.lineBegin(k) + n], c.expected[k][n].x, c.expected[k][n].y);
        }
        ASSERT_EQ(placed.places.size(), 1u);
        EXPECT_EQ(placed.places[0].name, "in");
    }
}

TEST(VectorFile, ALayerBesideTheRasterSaysSo) {
    TempDir dir;
    // Columns 500 and 600 are far past the grid's last, 100, so both the track and the place fall
    // away.
    const std::vector<LayerPoint> far = {reprojected(mapOfGridPoint(500, 500), kTestCrs, "EPSG:4326"),
                                         reprojected(mapOfGridPoint(600, 500), kTestCrs, "EPSG:4326")};
    // Lying outside is no refusal: the load has to succeed, and the empty layer is told by its
    // text.
    const LoadedLayer layer = loaded(writeGpx(dir, "far.gpx", far, {{far[0], "Far"}}), testGeoreferencing(dir));
    EXPECT_TRUE(layer.layer.empty());
    EXPECT_EQ(layerLoadText(layer), "lies outside the raster");
}

// Counts of zero are left out of the text, a count of one takes the singular, and with nothing
// counted a text of its own stands in.
TEST(LayerCounts, TextNamesWhatTheFileHolds) {
    LayerCounts counts;
    EXPECT_EQ(countsText(counts), "no lines or places");
    counts.tracks = 2;
    counts.points = 3412;
    counts.waypoints = 12;
    EXPECT_EQ(countsText(counts), "2 tracks, 3412 points, 12 waypoints");
    // Starts afresh, or the tracks and waypoints set above would show in the next text.
    counts = LayerCounts{};
    counts.routes = 1;
    counts.polygons = 3;
    counts.points = 1;
    counts.places = 1;
    EXPECT_EQ(countsText(counts), "1 route, 3 polygons, 1 point, 1 place");
}

}  // namespace
