// Where a grid lies on the ground, against published figures and GDAL.
#include <cmath>

#include <gtest/gtest.h>

#include "support/fixtures.h"
#include "support/raster_files.h"
#include "survey/grid_heights.h"
#include "survey/ground_frame.h"

namespace {

double degrees(double d, double m, double s) { return d + m / 60 + s / 3600; }

PixelGrid mappedGrid(const std::string& crs, const std::array<double, 6>& transform) {
    TempDir dir;
    RasterImage image = bandOf(8, 6, RasterImage::Type::Float32, [](int32_t i, int32_t j) { return 100 + 10 * i + j; });
    image.crs = crs;
    image.geoTransform = transform;
    return loadedGrid(writeRasterFile(dir, "mapped.tif", "GTiff", image));
}

TEST(GroundFrame, GeodesicsOnTheEllipsoidMatchPublishedPairs) {
    const PixelGrid grid = mappedGrid("EPSG:4326", {0, 0.01, 0, 0, 0, -0.01});
    const GroundFrame frame(grid);
    ASSERT_TRUE(frame.geographic());
    struct Pair {
        const char* name;
        MapPoint a, b;  // longitude, latitude
        double metres, tolerance;
    };
    const Pair pairs[] = {
        // Geoscience Australia's test of Vincenty's formulae, on GRS80,
        // whose flattening differs from WGS 84's by far less than a
        // millimetre over this distance.
        {"Flinders Peak to Buninyong",
         {degrees(144, 25, 29.52440), -degrees(37, 57, 3.72030)},
         {degrees(143, 55, 35.38390), -degrees(37, 39, 10.15610)},
         54972.271,
         0.002},
        // GeographicLib's documented example of the inverse problem.
        {"JFK to LHR", {-73.8, 40.6}, {-0.5, 51.6}, 5551759.400, 0.002},
    };
    for (const Pair& pair : pairs) EXPECT_NEAR(frame.groundMetres(pair.a, pair.b), pair.metres, pair.tolerance) << pair.name;
}

TEST(GroundFrame, AProjectedSystemIsNamedAndReprojectedOntoWgs84) {
    // UTM zone 32 north: 500 km east on the equator is 9 degrees east.
    const PixelGrid grid = mappedGrid("EPSG:32632", {499980, 10, 0, 30, 0, -10});
    const GroundFrame frame(grid);
    ASSERT_TRUE(frame.onMap());
    EXPECT_EQ(frame.systemName(), "EPSG:32632");
    const MapPoint centre = frame.mapOf(1.5, 2.5);
    EXPECT_DOUBLE_EQ(centre.x, 500000);
    EXPECT_DOUBLE_EQ(centre.y, 0);
    double latitude = 1, longitude = 0;
    ASSERT_TRUE(frame.latLonOf(centre, latitude, longitude));
    EXPECT_NEAR(latitude, 0, 1e-9);
    EXPECT_NEAR(longitude, 9, 1e-9);
    double u = 0, v = 0;
    ASSERT_TRUE(frame.gridOf(centre, u, v));
    EXPECT_NEAR(u, 1.5, 1e-9);
    EXPECT_NEAR(v, 2.5, 1e-9);
    // Straight across the map, in metres.
    EXPECT_DOUBLE_EQ(frame.groundMetres({0, 0}, {30, 40}), 50);
}

TEST(GroundFrame, APictureIsOffTheMap) {
    const PixelGrid grid = solidGrid(4, 4, 1, 2, 3);
    const GroundFrame frame(grid);
    EXPECT_FALSE(frame.onMap());
    double u = 0, v = 0;
    EXPECT_FALSE(frame.gridOf({1, 1}, u, v));
}

TEST(GridHeights, TheFilesValuesComeBackAtPointsAndBilinearBetween) {
    const PixelGrid grid = mappedGrid("EPSG:32632", {0, 1, 0, 0, 0, -1});
    // Row v from the top holds 100 + 10 v + u.
    EXPECT_NEAR(fileHeightAt(grid, 3, 2), 123, 1e-4);
    EXPECT_NEAR(bilinearHeightAt(grid, 3.25, 2.5), 128.25, 1e-4);
    // Brought into the grid at its edges.
    EXPECT_NEAR(bilinearHeightAt(grid, 7.4, 5), 157, 1e-4);
    EXPECT_NEAR(bilinearHeightAt(grid, -1, -1), 100, 1e-4);
}

}  // namespace
