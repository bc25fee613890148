// reliefscope --profile, run as a user would, without a display, its file
// held against GDAL's own reading of the raster.
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/fixtures.h"
#include "support/gdal_samples.h"
#include "support/raster_files.h"
#include "support/viewer_process.h"

namespace {

using namespace std::chrono_literals;

// Splits at commas and newlines and knows no quoting, so it suits only plain fields. A file that
// cannot be opened gives no rows, which the callers' checks on the row count then report.
std::vector<std::vector<std::string>> csvRows(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::stringstream stream(line);
        for (std::string field; std::getline(stream, field, ',');) fields.push_back(field);
        // std::getline yields no field after a final comma, so "1,2,3,4,5," would come out as five
        // fields. A row over a hole ends that way, and its empty height has to count as the sixth.
        if (!line.empty() && line.back() == ',') fields.emplace_back();
        rows.push_back(fields);
    }
    return rows;
}

// A cone 60 m high on a 48 x 40 raster of 30 m pixels in UTM zone 32, a
// hole of no data near its foot.
std::string writeCone(const TempDir& dir) {
    // i is the row and j the column. The profile below passes the hole's corner at row 30, column
    // 33, rather than its middle.
    RasterImage image = bandOf(48, 40, RasterImage::Type::Float32, [](int32_t i, int32_t j) {
        if (i >= 30 && i <= 32 && j >= 30 && j <= 33) return -9999.0;
        return 60 - 2 * std::hypot(i - 20.0, j - 24.0);
    });
    image.noData = -9999;
    image.crs = "EPSG:32632";
    // The upper left corner is at 400000, 5000000 and northing falls by 30 m a row, so the raster
    // covers x from 400000 to 401440 and y from 4998800 to 5000000. The refused lines further down
    // depend on this extent.
    image.geoTransform = std::array<double, 6>{400000, 30, 0, 5000000, 0, -30};
    return writeRasterFile(dir, "cone.tif", "GTiff", image);
}

TEST(ProfileCommandLine, WritesTheHeightsAlongTheLineAsGdalReadsThem) {
    TempDir dir;
    const std::string cone = writeCone(dir);
    const GdalBand band = readGdalBand(cone);
    const std::string out = dir.path("cone.csv");
    // From the middle of pixel (2, 3) to the middle of pixel (40, 35), in
    // map coordinates.
    const auto from = band.centreOf(2, 3), to = band.centreOf(40, 35);
    char line[128];
    std::snprintf(line, sizeof line, "%.3f,%.3f,%.3f,%.3f", from[0], from[1], to[0], to[1]);
    const Finished run = runViewer({"--profile", line, out, cone});
    // Nothing below means anything without the file, so a failed run ends the test here and shows
    // what the program said.
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = csvRows(out);
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"distance_m", "x", "y", "lon", "lat", "height"}));
    // A point at every pixel's step: ceil(hypot(38, 32)) = 50 steps.
    const size_t steps = 50;
    // Fifty steps have 51 points, both ends included, and the header makes 52 rows.
    ASSERT_EQ(rows.size(), steps + 2);
    EXPECT_EQ(run.out, "reliefscope: wrote " + out + ": " + std::to_string(steps + 1) + " points\n");
    const double length = 30 * std::hypot(38.0, 32.0);
    int holes = 0;
    for (size_t k = 0; k <= steps; ++k) {
        const std::vector<std::string>& row = rows[k + 1];
        ASSERT_EQ(row.size(), 6u) << k;
        // Both coordinates move evenly with t: point 25 has t = 0.5 and lies at column 21, row 19.
        const double t = double(k) / steps, column = 2 + 38 * t, pixelRow = 3 + 32 * t;
        const auto at = band.centreOf(column, pixelRow);
        EXPECT_NEAR(std::stod(row[0]), length * t, 1e-3) << k;
        EXPECT_NEAR(std::stod(row[1]), at[0], 1e-3) << k;
        EXPECT_NEAR(std::stod(row[2]), at[1], 1e-3) << k;
        // Near 7.7 E, 45.1 N.
        EXPECT_NEAR(std::stod(row[3]), 7.7, 0.1) << k;
        EXPECT_NEAR(std::stod(row[4]), 45.1, 0.1) << k;
        const double expected = band.bilinearAt(column, pixelRow);
        // A point without a height has an empty field, on which std::stod would throw, so it is
        // compared as text. At point 41 the column is 33.16 and the row 29.24, and the four pixels
        // around it include the hole's corner.
        if (std::isnan(expected)) {
            EXPECT_EQ(row[5], "") << k;
            ++holes;
        } else {
            EXPECT_NEAR(std::stod(row[5]), expected, 2e-3) << k;
        }
    }
    // Without this the empty-field branch could go unused and the test would still pass.
    EXPECT_GT(holes, 0);
}

// From (1, 0) to (5, 3) is 4 columns and 3 rows, a length of 5 pixels: five steps, six points and
// the header make seven rows. Levels are 20 times the column, so they run from 20 to 100, and
// longitude and latitude stay empty.
TEST(ProfileCommandLine, APictureOffTheMapIsProfiledInPixelsAndLevels) {
    TempDir dir;
    const std::string picture = dir.writeBitmap("ramp.bmp", gridOf(10, 4, [](int32_t, int32_t j) {
        return makeSample(static_cast<uint8_t>(20 * j), static_cast<uint8_t>(20 * j), static_cast<uint8_t>(20 * j));
    }));
    const std::string out = dir.path("ramp.csv");
    const Finished run = runViewer({"--profile", "px:1,0,5,3", out, picture});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = csvRows(out);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0][0], "distance_px");
    EXPECT_EQ(rows[1], (std::vector<std::string>{"0.000", "1", "0", "", "", "20.000"}));
    EXPECT_EQ(rows[6], (std::vector<std::string>{"5.000", "5", "3", "", "", "100.000"}));
}

TEST(ProfileCommandLine, ALineTheRasterCannotTakeIsRefusedAndNothingIsWritten) {
    TempDir dir;
    const std::string cone = writeCone(dir);
    const std::string picture = dir.writeBitmap("flat.bmp", solidGrid(8, 8, 9, 9, 9));
    const std::string taken = dir.path("taken.csv");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // program first runs.
    std::ofstream(taken) << "mine\n";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string error;
    };
    const std::string out = dir.path("out.csv");
    // Status 2 goes with arguments that cannot be used, status 1 with an output file that cannot
    // be created. Columns run from 0 to 47, so column 48 is just outside, and x = 399000 is 1000 m
    // west of the raster.
    const Case cases[] = {
        {{"--profile", "px:0,0,48,10", out, cone}, 2, "the line 'px:0,0,48,10' leaves the raster"},
        {{"--profile", "399000,4999000,400500,4999500", out, cone}, 2, "leaves the raster"},
        {{"--profile", "px:5,5,5,5", out, cone}, 2, "the line 'px:5,5,5,5' has no length"},
        {{"--profile", "1,1,3,3", out, picture}, 2, "the raster has none; give px:C1,R1,C2,R2"},
        {{"--profile", "px:1,2,3", out, cone}, 2, "not 'px:1,2,3'"},
        {{"--profile", "1,2,3,nan", out, cone}, 2, "not '1,2,3,nan'"},
        {{cone, "--profile", "px:1,1,3,3"}, 2, "option '--profile' needs OUT.csv after X1,Y1,X2,Y2"},
        {{"--profile", "px:1,1,3,3", out, "--stl", dir.path("x.stl"), cone}, 2, "cannot go together"},
        {{"--profile", "px:1,1,3,3", taken, cone}, 1, "taken.csv: already exists"},
        {{"--profile", "px:1,1,3,3", dir.path("no/such.csv"), cone}, 1, "cannot create a file in its folder"},
    };
    for (const Case& c : cases) {
        const Finished run = runViewer(c.args);
        EXPECT_EQ(run.status, c.status) << c.error;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << c.error;
    }
    // The runs share one folder, so this single look after the loop finds an out.csv or x.stl left
    // by whichever run made it.
    EXPECT_EQ(namesIn(dir.path("")), (std::set<std::string>{"cone.tif", "flat.bmp", "taken.csv"}));
}

}  // namespace
