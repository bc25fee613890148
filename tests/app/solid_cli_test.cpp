// reliefscope --stl, run as a user would, without a display.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "grid/georeferencing.h"
#include "support/fixtures.h"
#include "support/raster_files.h"
#include "support/stl_mesh.h"
#include "support/viewer_process.h"

namespace {

using namespace std::chrono_literals;

// Follows the message when an option is refused, with status 2. A solid that cannot be made or
// written ends with status 1 and without this line.
const std::string kUsageLine = "Usage: reliefscope [OPTION]... PICTURE [HEIGHTS]\n";

std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// What the folder holds besides the pictures: nothing should be left
// behind by a run that fails.
std::vector<std::string> stlFilesIn(const TempDir& dir) {
    std::vector<std::string> names;
    // Leaves out the inputs by extension instead of picking out .stl files, so that a temporary
    // file or a stray folder under any other name shows up too.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path("")))
        if (entry.path().extension() != ".bmp" && entry.path().extension() != ".tif")
            names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, and the callers compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

RasterImage rollingDem(int32_t side) {
    // Smooth hills between 220 and 380 m, with 0 to 6 m added by the remainder so that
    // neighbouring cells seldom lie in one plane.
    return bandOf(side, side, RasterImage::Type::Float32,
                  [](int32_t i, int32_t j) { return 300 + 80 * std::sin(i / 40.0) * std::cos(j / 25.0) + (i * j) % 7; });
}

TEST(SolidCommandLine, WritesTheSolidAndSaysSoOnOneLine) {
    TempDir dir;
    const std::string picture = dir.writeBitmap("hills.bmp", noisyGrid(30, 20, 4));
    const std::string out = dir.path("hills.stl");
    const Finished run = runViewer({"--stl", out, "--width", "60", "--base", "3", picture});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const StlMesh mesh = readStl(out);
    const Bounds bounds = boundsOf(mesh);
    // The expected line is built from the file read back, so the count and sizes printed have to
    // be those of the facets written. The high bounds serve as sizes because the model starts at 0
    // on each axis.
    char line[256];
    std::snprintf(line, sizeof line, "reliefscope: wrote %s: %zu triangles, %.2f x %.2f x %.2f mm\n", out.c_str(),
                  mesh.facets.size(), bounds.high[0], bounds.high[1], bounds.high[2]);
    EXPECT_EQ(run.out, line);
    // --width sets the longer side, here the 30 pixels across.
    EXPECT_FLOAT_EQ(bounds.high[0], 60);
    // An empty string means that the check found no problem with the surface; otherwise it names
    // one, which the failure then shows.
    EXPECT_EQ(closedSurfaceProblem(mesh), "");
}

TEST(SolidCommandLine, TwoPicturesTakeTheHeightsFromTheSecond) {
    TempDir dir;
    const std::string colours = dir.writeBitmap("colours.bmp", noisyGrid(24, 18, 1));
    const std::string heights = dir.writeBitmap("heights.bmp", noisyGrid(24, 18, 2));
    // Three runs: both pictures, then each alone. The pair must match the second picture's solid
    // byte for byte. It must also differ from the first one's, or the match would prove nothing
    // about which picture was used.
    for (const auto& [args, name] : {std::pair{std::vector<std::string>{colours, heights}, "pair.stl"},
                                     std::pair{std::vector<std::string>{heights}, "heights.stl"},
                                     std::pair{std::vector<std::string>{colours}, "colours.stl"}}) {
        std::vector<std::string> all = {"--stl", dir.path(name)};
        all.insert(all.end(), args.begin(), args.end());
        ASSERT_EQ(runViewer(all).status, 0) << name;
    }
    EXPECT_EQ(contentsOf(dir.path("pair.stl")), contentsOf(dir.path("heights.stl")));
    EXPECT_NE(contentsOf(dir.path("pair.stl")), contentsOf(dir.path("colours.stl")));
}

// Seen from above, the model is the picture: its top-left pixel, the one
// white pixel, stands highest at the back-left corner.
TEST(SolidCommandLine, ThePicturesTopLeftIsTheModelsBackLeft) {
    TempDir dir;
    const RasterImage picture =
        bandOf(7, 5, RasterImage::Type::Byte, [](int32_t row, int32_t column) { return row == 0 && column == 0 ? 255 : 0; });
    const std::string file = writeRasterFile(dir, "corner.png", "PNG", picture);
    ASSERT_EQ(runViewer({"--stl", dir.path("corner.stl"), file}).status, 0);
    const StlMesh mesh = readStl(dir.path("corner.stl"));
    const Bounds bounds = boundsOf(mesh);
    // Each corner at the greatest height is looked at, so a second peak elsewhere would fail as
    // well. Comparing exactly is fine, since the bound is one of these same values.
    for (const StlFacet& facet : mesh.facets)
        for (const auto& corner : facet.corners)
            if (corner[2] == bounds.high[2]) {
                EXPECT_EQ(corner[0], 0);
                EXPECT_EQ(corner[1], bounds.high[1]);
            }
    // The picture is 7 by 5, so a model with its sides swapped would be deeper than wide.
    EXPECT_GT(bounds.high[0], bounds.high[1]);
}

// At true scale the heights take the ground's metres, as x and y do.
TEST(SolidCommandLine, TrueScaleGivesTheGroundsProportions) {
    TempDir dir;
    // 30 m pixels, the ground rising 300 m over the 99 cells across.
    RasterImage dem = bandOf(100, 100, RasterImage::Type::Float32, [](int32_t, int32_t j) { return 300.0 * j / 99; });
    dem.geoTransform = std::array<double, 6>{500000, 30, 0, 4000000, 0, -30};
    dem.crs = "EPSG:32631";
    const std::string file = writeRasterFile(dir, "dem.tif", "GTiff", dem);
    // The 99 cells are 2970 m across and become 100 mm, on a base of 2 mm. The 300 m rise is then
    // 10.1 mm, for a height of 12.1. One press of p makes the relief half as high again: 15.15 mm,
    // for a height of 17.15.
    for (const auto& [keys, height] : {std::pair{"", 2 + 300.0 / 2970 * 100}, std::pair{"p", 2 + 1.5 * 300 / 2970 * 100}}) {
        const std::string out = dir.path(std::string("dem") + keys + ".stl");
        const Finished run = runViewer({"--stl", out, "--true-scale", "--keys", keys, file});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NEAR(boundsOf(readStl(out)).high[2], height, 1e-3) << keys;
    }
    // Without an option, a model rising 28 m over 3000 m of ground prints
    // at true scale times 3, as it opens.
    dem.value = [](int, int32_t, int32_t j) { return 28.0 * j / 99; };
    const std::string gentle = writeRasterFile(dir, "gentle.tif", "GTiff", dem);
    // At true scale 28 m come to 0.94 mm, for a height of 2.94. Stretched, the rise no longer
    // depends on the metres: 255 / 16 over 99 cells is 16.1 mm, for a height of 18.1. --shade does
    // not choose a scale, so it shows the one the model opens with: 3 times 0.94, for a height of
    // 4.83.
    for (const auto& [option, height] : {std::pair{"--true-scale", 2 + 28.0 / 2970 * 100},
                                         std::pair{"--stretched", 2 + 255.0 / 16 / 99 * 100},
                                         std::pair{"--shade", 2 + 3 * 28.0 / 2970 * 100}}) {
        const std::string out = dir.path(std::string("gentle") + option + ".stl");
        const Finished run = runViewer({"--stl", out, option, gentle});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NEAR(boundsOf(readStl(out)).high[2], height, 1e-3) << option;
    }
}

// A geographic raster's footprint is its ground's: 0.01 degree pixels at
// 60 degrees north are half as wide as they are high, simplified or not.
TEST(SolidCommandLine, TheFootprintIsTheGrounds) {
    TempDir dir;
    RasterImage dem = bandOf(41, 21, RasterImage::Type::Float32, [](int32_t i, int32_t j) { return 10.0 * (i + j); });
    // The top edge is chosen so that the middle of the 21 rows lies at 60 degrees: 60.105 less
    // 10.5 rows of 0.01.
    dem.geoTransform = std::array<double, 6>{6, 0.01, 0, 60.105, 0, -0.01};
    dem.crs = "EPSG:4326";
    const std::string file = writeRasterFile(dir, "north.tif", "GTiff", dem);
    // The pixel size of 0.01 degrees is left out, as it cancels in the ratios below. At 60 degrees
    // a degree of longitude is about half one of latitude, so 40 cells across and 20 up cover
    // nearly the same distance and both sides come close to 100 mm. Taken as plain degrees, the
    // model would be 100 by 50.
    const double across = 40 * metresPerDegreeOfLongitude(60), up = 20 * metresPerDegreeOfLatitude(60);
    // An error of 0 keeps every cell and 0.5 simplifies the top; the footprint has to be the same
    // both ways.
    for (const char* error : {"0", "0.5"}) {
        const std::string out = dir.path(std::string("north-") + error + ".stl");
        const Finished run = runViewer({"--stl", out, "--max-error", error, file});
        ASSERT_EQ(run.status, 0) << run.err;
        const Bounds bounds = boundsOf(readStl(out));
        EXPECT_NEAR(bounds.high[0], 100 * across / std::max(across, up), 1e-3) << error;
        EXPECT_NEAR(bounds.high[1], 100 * up / std::max(across, up), 1e-3) << error;
    }
}

// A simplified top may leave out the highest point; the line then gives the
// height the file itself stands.
TEST(SolidCommandLine, ThePrintedHeightIsTheFilesOwn) {
    TempDir dir;
    const RasterImage spike =
        bandOf(33, 33, RasterImage::Type::Float32, [](int32_t i, int32_t j) { return i == 16 && j == 16 ? 10.0 : 0.0; });
    const std::string file = writeRasterFile(dir, "spike.tif", "GTiff", spike);
    // The allowed error of 60 mm is more than the spike's height, so simplifying may drop it; with
    // 0 it has to stay.
    for (const char* error : {"0", "60"}) {
        const std::string out = dir.path(std::string("spike-") + error + ".stl");
        const Finished run = runViewer({"--stl", out, "--max-error", error, file});
        ASSERT_EQ(run.status, 0) << run.err;
        const Bounds bounds = boundsOf(readStl(out));
        char size[64];
        // Starts at the last x of the size and runs to the line's end, so only the height can
        // match.
        std::snprintf(size, sizeof size, " x %.2f mm\n", bounds.high[2]);
        EXPECT_NE(run.out.find(size), std::string::npos) << run.out;
        // The spike stands about 50 mm up; left out, the top is flat on the base.
        EXPECT_EQ(bounds.high[2] < 3, error == std::string("60")) << bounds.high[2];
    }
}

TEST(SolidCommandLine, RefusesBadValuesAsOptionsWithoutWritingAnything) {
    TempDir dir;
    const std::string picture = dir.writeBitmap("p.bmp", noisyGrid(8, 8, 3));
    const std::string out = dir.path("p.stl");
    // The lines are complete, so the range, the unit and the echoed value are all checked. 1e-40
    // is above 0 but has a message of its own, because facets that small would have no area.
    const struct {
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {{"--width", "0"}, "reliefscope: option '--width': needs a number of millimetres above 0 up to 1000000, not '0'"},
        {{"--width", "-5"}, "reliefscope: option '--width': needs a number of millimetres above 0 up to 1000000, not '-5'"},
        {{"--width", "10mm"}, "reliefscope: option '--width': needs a number of millimetres above 0 up to 1000000, not '10mm'"},
        {{"--width", "nan"}, "reliefscope: option '--width': needs a number of millimetres above 0 up to 1000000, not 'nan'"},
        {{"--width", "1e7"}, "reliefscope: option '--width': needs a number of millimetres above 0 up to 1000000, not '1e7'"},
        {{"--width", "1e-40"},
         "reliefscope: option '--width': needs at least 1e-30 millimetres, below which the solid's facets have no area, "
         "not '1e-40'"},
        {{"--base", "-1"}, "reliefscope: option '--base': needs a number of millimetres above 0 up to 1000000, not '-1'"},
        {{"--base", "0"}, "reliefscope: option '--base': needs a number of millimetres above 0 up to 1000000, not '0'"},
        {{"--max-error", "-0.1"},
         "reliefscope: option '--max-error': needs a number of millimetres from 0 up to 1000000, not '-0.1'"},
        {{"--max-error", ""}, "reliefscope: option '--max-error': needs a number of millimetres from 0 up to 1000000, not ''"},
        {{"--stl", ""}, "reliefscope: option '--stl': needs a file name"},
        {{"--width"}, "reliefscope: option '--width' needs a value"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--stl", out, picture};
        // The case's options go last. This lets a lone --width end the command line with no value
        // after it, and lets the empty --stl come after the good one.
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Finished run = runViewer(args);
        EXPECT_EQ(run.status, 2) << c.line;
        EXPECT_EQ(run.err, c.line + "\n" + kUsageLine);
        EXPECT_EQ(run.out, "");
    }
    // The good output name was on each command line, so an empty list shows that the options are
    // refused before the file is made.
    EXPECT_EQ(stlFilesIn(dir), std::vector<std::string>{});
}

TEST(SolidCommandLine, ASolidThatCannotBeMadeOrWrittenFailsOnOneLineLeavingNoFile) {
    TempDir dir;
    const std::string picture = dir.writeBitmap("p.bmp", noisyGrid(8, 8, 3));
    // One row of points has no cell, as a cell needs 2 x 2 of them.
    const std::string oneRow = dir.writeBitmap("row.bmp", noisyGrid(9, 1, 3));
    RasterImage empty = rollingDem(6);
    empty.noData = -9999;
    // Here there are cells, but all their heights equal the no-data value, which gives a different
    // message from the single row.
    empty.value = [](int, int32_t, int32_t) { return -9999.0; };
    const std::string noData = writeRasterFile(dir, "empty.tif", "GTiff", empty);
    ::mkdir(dir.path("folder.stl").c_str(), 0755);
    // The stream is a temporary, closed at the end of the statement, so the text is in the file
    // before the viewer runs.
    std::ofstream(dir.path("taken.stl")) << "keep me";
    const struct {
        std::string picture, out, line;
    } cases[] = {
        {oneRow, dir.path("row.stl"), "reliefscope: " + dir.path("row.stl") + ": no cells to print: the relief needs 2 x 2 points at its step\n"},
        {noData, dir.path("empty.stl"), "reliefscope: " + dir.path("empty.stl") + ": no cell with heights to print\n"},
        {picture, dir.path("missing/p.stl"),
         "reliefscope: " + dir.path("missing/p.stl") + ": cannot create a file in its folder: No such file or directory\n"},
        {picture, dir.path("folder.stl"), "reliefscope: " + dir.path("folder.stl") + ": is a directory\n"},
        {picture, dir.path("taken.stl"), "reliefscope: " + dir.path("taken.stl") + ": already exists\n"},
    };
    // These failures concern the file or the solid, not the options, hence status 1 and a single
    // line with no usage after it.
    for (const auto& c : cases) {
        const Finished run = runViewer({"--stl", c.out, c.picture});
        EXPECT_EQ(run.status, 1) << c.line;
        EXPECT_EQ(run.err, c.line);
        EXPECT_EQ(run.out, "");
    }
    // Heights over a height divisor of 0 (the start's, after 32 presses of
    // p) are drawn nowhere.
    const Finished infinite = runViewer({"--stl", dir.path("p.stl"), "--keys", std::string(32, 'p'), picture});
    EXPECT_EQ(infinite.status, 1);
    EXPECT_EQ(infinite.err,
              "reliefscope: " + dir.path("p.stl") + ": no cells to print: at a height divisor of 0 the relief is infinitely high\n");
    EXPECT_EQ(contentsOf(dir.path("taken.stl")), "keep me");
    // Just the two entries made above remain. The folder of missing/p.stl would be listed too if a
    // run had made it, having neither of the extensions left out.
    EXPECT_EQ(stlFilesIn(dir), (std::vector<std::string>{"folder.stl", "taken.stl"}));
}

// Under an address-space limit that holds the picture but not its
// simplified solid, the run ends on one line, leaving no file behind, not
// even a temporary one.
TEST(SolidCommandLine, ASolidThatDoesNotFitInMemoryFailsOnOneLineLeavingNoFile) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer cannot start under an address-space limit";
#endif
    TempDir dir;
    // Some 4.2 million points, which is 8.4 million triangles for the top alone before it is
    // simplified.
    const std::string picture = dir.writeBitmap("p.bmp", noisyGrid(2048, 2048, 3));
    ViewerStreams streams;
    // On one core, so that the memory a pool of threads takes is the same
    // on any machine.
    streams.addressSpaceLimit = size_t{384} << 20;
    streams.cores = 1;
    const Finished run = runViewer({"--stl", dir.path("p.stl"), "--max-error", "0.05", picture}, streams);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "reliefscope: " + dir.path("p.stl") + ": not enough memory for the solid\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(stlFilesIn(dir), std::vector<std::string>{});
}

TEST(SolidCommandLine, AdmeshFindsNothingWrongWithABigSolidWholeOrSimplified) {
    TempDir dir;
    RasterImage dem = rollingDem(512);
    // A copy of the function, taken before dem.value is replaced. A new function that called
    // dem.value itself would call itself without end.
    const auto rolling = dem.value;
    // A hole with no data, off the centre, for the walls around it.
    dem.noData = -1;
    dem.value = [rolling](int band, int32_t i, int32_t j) {
        // Points less than 20 cells from row 300, column 200 have no data, which makes a round
        // hole well inside the 512 by 512 grid.
        return std::hypot(i - 300, j - 200) < 20 ? -1.0 : rolling(band, i, j);
    };
    const std::string file = writeRasterFile(dir, "dem.tif", "GTiff", dem);
    // An error of 0 writes every cell and 0.1 simplifies, so both ways of building the solid go
    // through admesh, walls of the hole included.
    for (const auto& [name, maxError] : {std::pair{"whole.stl", "0"}, std::pair{"simplified.stl", "0.1"}}) {
        SCOPED_TRACE(name);
        const Finished run = runViewer({"--stl", dir.path(name), "--max-error", maxError, file});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(admeshProblems(dir.path(name)), "");
    }
    // Makes sure that the second file really was simplified. The whole top has nearly 2 x 511 x
    // 511, about 522,000 triangles, and the simplified solid must have fewer than a quarter of the
    // whole one's facets.
    EXPECT_LT(readStl(dir.path("simplified.stl")).facets.size(), readStl(dir.path("whole.stl")).facets.size() / 4);
}

}  // namespace
