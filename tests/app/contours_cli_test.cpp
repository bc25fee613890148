// reliefscope --contours-out and --contours, run as a user would, the
// file read back through GDAL's OGR.
#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/fixtures.h"
#include "support/gdal_samples.h"
#include "support/raster_files.h"
#include "support/viewer_process.h"

namespace {

// A cone 20 to 100 m high, 50 m pixels in UTM zone 32.
std::string writeCone(const TempDir& dir) {
    // The middle sample is 100 m, the middle of each side 100 - 2.8 * 20 = 44 m, and the corners,
    // 28.28 pixels out, about 20.8 m.
    RasterImage image = bandOf(41, 41, RasterImage::Type::Float32,
                               [](int32_t i, int32_t j) { return 100 - 2.8 * std::hypot(i - 20.0, j - 20.0); });
    image.crs = "EPSG:32632";
    image.geoTransform = std::array<double, 6>{400000, 50, 0, 5000000, 0, -50};
    return writeRasterFile(dir, "cone.tif", "GTiff", image);
}

TEST(ContoursCommandLine, WritesTheLinesWithTheirElevationsInTheRastersSystem) {
    TempDir dir;
    const std::string cone = writeCone(dir);
    struct Case {
        const char* name;
        std::vector<std::string> interval;
        double every;
    };
    // The cone spans about 20.8 to 100 m: 5 m by default.
    const Case cases[] = {{"lines.geojson", {}, 5}, {"lines.gpkg", {"--contours", "20"}, 20}};
    for (const Case& c : cases) {
        const std::string out = dir.path(c.name);
        std::vector<std::string> args = c.interval;
        for (const std::string& arg : {std::string("--contours-out"), out, cone}) args.push_back(arg);
        const Finished run = runViewer(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const GdalLines lines = readGdalLines(out);
        // The count printed is of lines, not of levels: one level can give several.
        EXPECT_EQ(run.out, "reliefscope: wrote " + out + ": " + std::to_string(lines.elevations.size()) + " lines\n");
        EXPECT_EQ(lines.system, "EPSG:32632") << c.name;
        // A set, because levels below 44 m run off the sides and leave a separate arc at each
        // corner, all with one elevation.
        std::set<double> levels(lines.elevations.begin(), lines.elevations.end());
        // The first multiple of the interval above the lowest sample: 25 for 5 m, 40 for 20 m.
        // Both series end at 100, the top of the cone.
        const double first = std::ceil(20.8 / c.every) * c.every;
        std::set<double> expected;
        for (double level = first; level <= 100; level += c.every) expected.insert(level);
        EXPECT_EQ(levels, expected) << c.name;
        // Circles about the middle of pixel (20, 20), in metres.
        for (size_t k = 0; k < lines.points.size(); ++k)
            for (const auto& p : lines.points[k]) {
                // The middle of pixel (20, 20) lies 20.5 * 50 = 1025 m east and south of the
                // raster's corner; dividing by 50 gives the radius in pixels.
                const double radius = std::hypot(p[0] - 401025, p[1] - 4998975) / 50;
                // The outermost samples are 20 pixels from the middle, so only circles wholly
                // inside the raster are measured.
                if (radius < 19) {
                    // The cone's formula solved for the radius: the 60 m line lies 40 / 2.8 =
                    // 14.29 pixels out, give or take 0.05 pixel, or 2.5 m.
                    EXPECT_NEAR(radius, (100 - lines.elevations[k]) / 2.8, 0.05) << c.name;
                }
            }
    }
}

TEST(ContoursCommandLine, ABadIntervalOrFileIsNamedAndNothingIsWritten) {
    TempDir dir;
    const std::string cone = writeCone(dir);
    const std::string taken = dir.path("taken.geojson");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // viewer runs.
    std::ofstream(taken) << "{}\n";
    const std::string out = dir.path("out.geojson");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string error;
    };
    // Status 2 is for arguments that cannot be used, 1 for an output file that already exists. The
    // 0.05 m interval fails on the raster's heights: 79.2 / 0.05 is about 1584 lines.
    const Case cases[] = {
        {{"--contours", "0", "--contours-out", out, cone}, 2, "option '--contours': the interval '0' is not a number above 0"},
        {{"--contours", "-5", "--contours-out", out, cone}, 2, "the interval '-5' is not a number above 0"},
        {{"--contours", "nan", "--contours-out", out, cone}, 2, "the interval 'nan' is not a number above 0"},
        {{"--contours", "0.05", "--contours-out", out, cone}, 2,
         "option '--contours': the interval '0.05' gives more than 1000 lines over 20.8 to 100"},
        {{"--contours-out", dir.path("out.shp"), cone}, 2, "needs a file name ending in .geojson or .gpkg, not"},
        {{"--contours-out", taken, cone}, 1, "taken.geojson: already exists"},
        {{"--contours-out", out, "--stl", dir.path("a.stl"), cone}, 2, "cannot go together"},
    };
    for (const Case& c : cases) {
        const Finished run = runViewer(c.args);
        EXPECT_EQ(run.status, c.status) << c.error;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << c.error;
    }
    // Listing the whole folder also catches a partial or temporary file left behind under another
    // name.
    EXPECT_EQ(namesIn(dir.path("")), (std::set<std::string>{"cone.tif", "taken.geojson"}));
}

}  // namespace
