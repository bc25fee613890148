// reliefscope --shade-out, run as a user would, without a display: the
// shade as a GeoTIFF, against the shade the window gives the same cells.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/controls/sun_clock.h"
#include "render/cell_geometry.h"
#include "render/daylight_field.h"
#include "render/relief_view.h"
#include "support/fixtures.h"
#include "support/gdal_samples.h"
#include "support/raster_files.h"
#include "support/viewer_process.h"

namespace {

constexpr double kNoData = -9999;

// Hills 60 x 50 pixels of 10 m with a steep block and a hole without data.
std::string writeDem(const TempDir& dir) {
    // The width comes first, but the function takes the row, then the column. The block is 10 rows
    // by 6 columns and 60 m high: over level ground a light 20 degrees up throws its shadow 60 /
    // tan 20, about 165 m or 16 cells.
    RasterImage image = bandOf(60, 50, RasterImage::Type::Float32, [](int32_t i, int32_t j) {
        if (i >= 30 && i < 34 && j >= 40 && j < 45) return kNoData;
        const double block = i >= 10 && i < 20 && j >= 12 && j < 18 ? 60 : 0;
        return 200 + 40 * std::sin(i * 0.2) * std::cos(j * 0.15) + block;
    });
    image.noData = kNoData;
    image.crs = "EPSG:32631";
    image.geoTransform = std::array<double, 6>{500000, 10, 0, 5000000, 0, -10};
    return writeRasterFile(dir, "dem.tif", "GTiff", image);
}

// A file that cannot be opened reads as an empty string.
std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(ShadeOut, WritesTheShadeTheWindowGivesEachCellWithTheInputsGeoreferencing) {
    TempDir dir;
    const std::string dem = writeDem(dir);
    const PixelGrid grid = loadedGrid(dem);
    struct Case {
        const char* what;
        std::vector<std::string> args;
        Light light;
        Daylight daylight;
        // The sun at start, and the minutes the keys moved it.
        const char* sun = nullptr;
        int sunMinutes = 0;
    } cases[] = {
        {"the light alone", {}, {315, 45, false}, {}},
        {"shadows from the west, low", {"--shadows", "--light", "270,20"}, {270, 20, false}, {true, false, 0}},
        {"sky light within 80 m", {"--sky", "--sky-radius", "80"}, {315, 45, false}, {false, true, 80}},
        {"both, under four lights", {"--keys", "m", "--sky", "--shadows"}, {315, 45, true}, {true, true, 0}},
        {"the sun of an evening, an hour on",
         {"--sun", "2027-06-21T19:00+02:00", "--keys", ">>", "--shadows"},
         {},
         {true, false, 0},
         "2027-06-21T19:00+02:00",
         60},
        {"the sun of a night", {"--sun", "2027-06-21T23:30+02:00", "--sky"}, {}, {false, true, 0},
         "2027-06-21T23:30+02:00"},
    };
    // Numbers the outputs, since --shade-out refuses a file that exists and each case needs a name
    // of its own.
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = dir.path("shade-" + std::to_string(k++) + ".tif");
        std::vector<std::string> args = {"--shade-out", out, "--stretched"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(dem);
        const Finished run = runViewer(args);
        ASSERT_EQ(run.status, 0) << run.err;
        // The cases with a sun leave their light empty; it is worked out below from the clock and
        // the place of the grid.
        Light light = c.light;
        std::string sunSaid;
        if (c.sun) {
            SunClock clock;
            std::string why;
            ZonedTime time;
            ASSERT_TRUE(parseZonedTime(c.sun, time));
            ASSERT_TRUE(startSunClock(grid, time, clock, why)) << why;
            // The line is taken before the clock moves, as the viewer prints the time it was given
            // and not the one the keys lead to. For the evening case that is 19:00, while the
            // light compared is that of 20:00.
            sunSaid = sunLine(clock);
            clock.time.unixSeconds += c.sunMinutes * 60;
            light = sunLight(clock, light);
        }
        // Without --sun the first part is empty, so the run may print nothing but the line about
        // the file.
        EXPECT_EQ(run.out, sunSaid + "reliefscope: wrote " + out + "\n");

        const GdalBand band = readGdalBand(out);
        ASSERT_EQ(band.width, grid.width);
        ASSERT_EQ(band.height, grid.height);
        EXPECT_EQ(band.transform, grid.georeferencing.transform);
        // NaN equals nothing, itself included, so it has to be asked for with isnan.
        EXPECT_TRUE(band.hasNoData && std::isnan(band.noData));
        const PixelGrid written = loadedGrid(out);
        EXPECT_EQ(written.georeferencing.wkt, grid.georeferencing.wkt);

        // The window's shade of the same cells.
        ReliefView view = startingReliefView(grid, nullptr);
        view.shaded = true;
        view.light = light;
        view.daylight = c.daylight;
        // The view keeps only a pointer to the field, so the field has to outlive every use of the
        // view in this pass of the loop.
        const DaylightField field = daylightFieldOf(view, 2);
        if (wantsDaylight(view)) view.daylightField = &field;
        int floors = 0;
        // The grid's rows count from the bottom and the band's from the top: with 50 rows, grid
        // row 0 is band row 49.
        for (int32_t r = 0; r < grid.height; ++r) {
            // A cell lies between four points, so a row of 60 points has 59 cells.
            const std::vector<double> shades = rowShades(view, grid, r, grid.width - 1);
            for (int32_t col = 0; col < grid.width; ++col) {
                const double value = band.at(col, grid.height - 1 - r);
                // A cell is written at its lower-left point. The band's top row and last column
                // therefore have no cell and must be NaN, as must the cells that touch the hole.
                // The edge tests come first, so that cellHasHeights is not asked about a cell
                // beyond the grid.
                const bool hasCell = r + 1 < grid.height && col + 1 < grid.width && cellHasHeights(grid, r, col, 1);
                if (!hasCell) {
                    EXPECT_TRUE(std::isnan(value)) << r << ", " << col;
                    continue;
                }
                // The band holds 32-bit floats. Narrowing the window's double in the same way lets
                // the two be compared exactly, with no tolerance.
                EXPECT_EQ(value, static_cast<float>(shades[static_cast<size_t>(col)])) << r << ", " << col;
                // 0.375 is 3/8, which a float holds exactly, so plain equality finds the cells at
                // the floor.
                floors += value == 0.375f;
            }
        }
        // The block's shadow, a light 20 degrees up, keeps the floor.
        if (c.light.altitude == 20) {
            // The shadow covers some 10 rows by 16 cells on level ground, so 20 leaves ample room
            // for the hills' own slopes.
            EXPECT_GT(floors, 20);
        }
        // Below the horizon, nothing but the floor, and the sky.
        if (c.sun && light.altitude < 0) {
            // The night case moves the clock by 0 minutes, so the line printed at the start and
            // the light compared here belong to the same instant.
            EXPECT_EQ(floors, 0);
            EXPECT_NE(sunSaid.find("below the horizon"), std::string::npos);
        }
    }
}

TEST(ShadeOut, NeverWritesOverAFileAndRunsAloneAmongTheOutputs) {
    TempDir dir;
    const std::string dem = writeDem(dir);
    const std::string taken = dir.writeBytes("taken.tif", {'k', 'e', 'e', 'p'});
    const Finished over = runViewer({"--shade-out", taken, dem});
    EXPECT_EQ(over.status, 1);
    const std::string refusal = "reliefscope: " + taken + ": already exists\n";
    // Only the end of the error output is compared. The min keeps the start from wrapping below 0
    // when the output is shorter than the refusal: the whole of it is then compared, and differs.
    EXPECT_EQ(over.err.substr(over.err.size() - std::min(over.err.size(), refusal.size())), refusal);
    EXPECT_EQ(contentsOf(taken), "keep");
    const Finished missing = runViewer({"--shade-out", dir.path("no/such/folder.tif"), dem});
    EXPECT_EQ(missing.status, 1);
    // The exact set of names also rules out temporary files and a folder made for the missing
    // path. It is checked before picture.bmp is written, which would add a name.
    EXPECT_EQ(namesIn(dir.path("")), (std::set<std::string>{"dem.tif", "taken.tif"}));
    // A bitmap carries no georeferencing, so the sun has no place to be worked out for. The status
    // is that of a bad option, 2, but the usage line is not printed.
    const std::string picture = dir.writeBitmap("picture.bmp", noisyGrid(20, 10, 3));
    const Finished nowhere = runViewer({"--sun", "2027-06-21T16:00Z", "--shade-out", dir.path("n.tif"), picture});
    EXPECT_EQ(nowhere.status, 2);
    EXPECT_EQ(nowhere.err, "reliefscope: " + picture + ": --sun needs a raster placed on the globe\n");
    // Two things are wrong here: a space stands where the T belongs, and there is no zone.
    const Finished badTime = runViewer({"--sun", "2027-06-21 16:00", dem});
    EXPECT_EQ(badTime.status, 2);
    EXPECT_EQ(badTime.err, "reliefscope: option '--sun': needs a date and time such as 2027-06-21T16:00+02:00, "
                           "with its zone or Z, not '2027-06-21 16:00'\n"
                           "Usage: reliefscope [OPTION]... PICTURE [HEIGHTS]\n");
    const Finished both = runViewer({"--shade-out", dir.path("s.tif"), "--stl", dir.path("s.stl"), dem});
    EXPECT_EQ(both.status, 2);
    EXPECT_EQ(both.err, "reliefscope: options '--stl' and '--shade-out' cannot go together\n"
                        "Usage: reliefscope [OPTION]... PICTURE [HEIGHTS]\n");
}
