// Where a grid lies on the ground, against published figures and GDAL.
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "support/fixtures.h"
#include "support/raster_files.h"
#include "survey/contour_lines.h"
#include "survey/grid_heights.h"
#include "survey/ground_measure.h"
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

namespace {

PixelGrid writtenGrid(const RasterImage& image) {
    TempDir dir;
    return loadedGrid(writeRasterFile(dir, "measured.tif", "GTiff", image));
}

TEST(GroundMeasure, DistancesRiseAndGradeAsWorkedOutByHand) {
    // A plane rising 10 m a column on 30 m pixels, with a hole.
    RasterImage plane = bandOf(12, 10, RasterImage::Type::Float32,
                               [](int32_t i, int32_t j) { return i == 9 && j == 11 ? -9999.0 : 100.0 + 10 * j; });
    plane.noData = -9999;
    plane.crs = "EPSG:32632";
    plane.geoTransform = std::array<double, 6>{400000, 30, 0, 5000000, 0, -30};
    const PixelGrid planeGrid = writtenGrid(plane);
    const GroundFrame planeFrame(planeGrid);
    // From (1, 2) to (5, 5): 4 columns and 3 rows, 150 m on the map, 40 m up.
    const GroundMeasure up = measureBetween(planeGrid, planeFrame, 1, 2, 5, 5);
    EXPECT_NEAR(up.ground, 150, 1e-9);
    EXPECT_NEAR(up.surface, std::hypot(150.0, 40.0), 1e-3);
    EXPECT_NEAR(up.rise, 40, 1e-3);
    EXPECT_EQ(measureReport(up, planeGrid), "A to B: ground 150.0 m, surface 155.2 m, rise +40.0 m, grade 26.7 %");
    const GroundMeasure down = measureBetween(planeGrid, planeFrame, 5, 5, 1, 2);
    EXPECT_EQ(measureReport(down, planeGrid), "A to B: ground 150.0 m, surface 155.2 m, rise -40.0 m, grade -26.7 %");
    // To the hole: no rise, no grade; over the hole's last step the
    // ground's length alone, 2 hypot(30, 10) + 30.
    const GroundMeasure toHole = measureBetween(planeGrid, planeFrame, 8, 9, 11, 9);
    EXPECT_EQ(measureReport(toHole, planeGrid), "A to B: ground 90.0 m, surface 93.2 m");

    // Geographic: pixels whose middles fall on Flinders Peak and Buninyong,
    // ten pixels apart each way, measured along the ellipsoid.
    const double lon1 = degrees(144, 25, 29.52440), lat1 = -degrees(37, 57, 3.72030);
    const double lon2 = degrees(143, 55, 35.38390), lat2 = -degrees(37, 39, 10.15610);
    const double dx = (lon2 - lon1) / 10, dy = (lat2 - lat1) / 10;
    RasterImage globe = bandOf(11, 11, RasterImage::Type::Float32, [](int32_t, int32_t) { return 500.0; });
    globe.crs = "EPSG:4326";
    globe.geoTransform = std::array<double, 6>{lon1 - dx / 2, dx, 0, lat1 - dy / 2, 0, dy};
    const PixelGrid globeGrid = writtenGrid(globe);
    const GroundFrame globeFrame(globeGrid);
    const GroundMeasure far = measureBetween(globeGrid, globeFrame, 0, 0, 10, 10);
    EXPECT_NEAR(far.ground, 54972.271, 0.002);
    EXPECT_NEAR(far.surface, far.ground, 1);
    EXPECT_EQ(far.rise, 0);

    // A picture: pixels and levels, and it says so.
    const PixelGrid picture = gridOf(8, 8, [](int32_t, int32_t j) {
        return makeSample(static_cast<uint8_t>(30 * j), static_cast<uint8_t>(30 * j), static_cast<uint8_t>(30 * j));
    });
    const GroundFrame off(picture);
    EXPECT_EQ(measureReport(measureBetween(picture, off, 0, 0, 3, 4), picture),
              "A to B: ground 5.0 px, surface 90.1 px, rise +90.0 levels, grade 1800.0 %, in pixels and levels: no map");
}

}  // namespace

namespace {

TEST(ContourLines, TheDefaultIntervalIsTheRoundOneThatGivesTenToTwentyFiveLines) {
    struct Case {
        double low, high, interval;
    };
    const Case cases[] = {
        {0, 100, 5}, {12, 4810, 200}, {0, 1, 0.05}, {-30, 30, 2.5}, {0, 9, 0.5}, {1000, 1003, 0.2}, {0, 255, 20},
        {-11000, 8848, 1000},
    };
    for (const Case& c : cases) {
        const double interval = defaultContourInterval(c.low, c.high);
        EXPECT_NEAR(interval, c.interval, c.interval * 1e-9) << c.low << " to " << c.high;
        const double lines = contourLevelsIn(c.low, c.high, interval);
        EXPECT_GE(lines, 10) << c.low << " to " << c.high;
        EXPECT_LE(lines, 25) << c.low << " to " << c.high;
    }
}

TEST(ContourLines, AnIntervalOfZeroBelowZeroNaNOrTooManyLinesIsNamed) {
    struct Case {
        double interval;
        const char* reason;
    };
    const Case cases[] = {
        {0, "the interval '0' is not a number above 0"},
        {-2, "the interval '-2' is not a number above 0"},
        {NAN, "the interval 'nan' is not a number above 0"},
        {0.05, "the interval '0.05' gives more than 1000 lines over 0 to 100"},
    };
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_FALSE(checkContourInterval(c.interval, 0, 100, reason));
        EXPECT_EQ(reason, c.reason);
    }
    std::string reason;
    // 0 to 99.9 by 0.1: a thousand lines, as many as may be.
    EXPECT_TRUE(checkContourInterval(0.1, 0, 99.95, reason)) << reason;
}

TEST(ContourLines, GdalsLinesOnAConeAreCirclesOfTheRightRadii) {
    // 100 m at the top, 2 m lower for every pixel out, a hole on a flank.
    RasterImage cone = bandOf(81, 81, RasterImage::Type::Float32, [](int32_t i, int32_t j) {
        return i >= 30 && i <= 36 && j >= 56 && j <= 62 ? -9999 : 100 - 2 * std::hypot(i - 40.0, j - 40.0);
    });
    cone.noData = -9999;
    cone.crs = "EPSG:32632";
    cone.geoTransform = std::array<double, 6>{400000, 10, 0, 5000000, 0, -10};
    const PixelGrid grid = writtenGrid(cone);
    ContourSet set;
    std::string reason;
    ASSERT_TRUE(makeContours(grid, 10, set, reason)) << reason;
    std::set<double> levels;
    for (const ContourLine& line : set.lines) {
        levels.insert(line.elevation);
        EXPECT_EQ(line.index, std::fmod(line.elevation, 50) == 0);
        const double radius = (100 - line.elevation) / 2;
        for (size_t p = 0; p + 1 < line.points.size(); p += 2) {
            const double j = line.points[p], i = line.points[p + 1];
            // Rows from the bottom: the hole is at rows 44 to 50. GDAL
            // carries a line half a pixel past the last points with data,
            // as past the raster's edge, from their heights.
            EXPECT_FALSE(i > 44 && i < 50 && j > 56 && j < 62) << "in the hole at " << j << ", " << i;
            if (j < 0 || i < 0 || j > 80 || i > 80 || (i > 42 && i < 52 && j > 54 && j < 64)) continue;
            EXPECT_NEAR(std::hypot(j - 40, i - 40), radius, 0.05) << line.elevation << " at " << j << ", " << i;
        }
    }
    // Every 10 m from the corners' -13 m to the top, a point.
    EXPECT_EQ(levels, (std::set<double>{-10, 0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
}

}  // namespace
