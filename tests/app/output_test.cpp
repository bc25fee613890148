// Frames written without a display (--output), against the frames the
// viewer's window draws.
#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "support/fixtures.h"
#include "support/png_file.h"
#include "support/raster_files.h"
#include "support/viewer_process.h"
#include "support/window_frames.h"

namespace {

using namespace std::chrono_literals;

// Side of the window's square frame and of a saved frame when no --size is given. The pixel
// comparisons need the two to be equal.
constexpr int kWindow = 640;

// Counts pixels of three bytes each, however many of the three differ. Frames of unequal size give
// SIZE_MAX, which fails a comparison with 0 and keeps the loop from reading past the shorter one.
// Both sizes must be multiples of 3: a 640x640 frame has 1228800 bytes, so its count is at most
// 409600.
size_t differingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return SIZE_MAX;
    size_t count = 0;
    for (size_t k = 0; k < a.size(); k += 3) count += !std::equal(&a[k], &a[k] + 3, &b[k]);
    return count;
}

// Gives each test a folder of its own with two pictures in it. Several tests compare the folder's
// whole listing, so a file added here has to be added to their expected names as well.
class OutputTest : public testing::Test {
protected:
    // Runs the program without a display and waits for its end.
    std::unique_ptr<ViewerProcess> run(const std::vector<std::string>& args) {
        auto process = runWithoutDisplay(args);
        // A timeout of 0s leaves no time to wait, so the process must have ended by the time
        // runWithoutDisplay returns. The tests' own waitForExit(0s) calls then just fetch the exit
        // status.
        EXPECT_TRUE(process->waitForExit(0s).has_value());
        return process;
    }

    // Members are initialised in the order they are declared: the folder and both grids must stay
    // above the paths, whose initialisers write the grids into the folder.
    TempDir dir;
    const PixelGrid colours = noisyGrid(64, 48, 7);
    // Smaller than the colours, so a run with both files also has to report how it pairs pictures
    // of different sizes.
    const PixelGrid heights = noisyGrid(40, 30, 8);
    const std::string coloursPath = dir.writeBitmap("colours.bmp", colours);
    const std::string heightsPath = dir.writeBitmap("heights.bmp", heights);
};

// Draws each scene twice, once by the program into a file and once by windowFrame, and allows no
// pixel to differ. With a plain file name, --frames 5 saves one file holding the fifth frame; the
// frames before it leave nothing behind.
TEST_F(OutputTest, WritesTheWindowsFrameNPixelForPixel) {
    const struct {
        bool twoFiles;
        bool shade;
        std::string keys;
        int frames;
    } cases[] = {
        {false, false, "", 1},   {false, false, "", 5},     {false, true, "", 5},    {false, false, "vvpp", 5},
        {false, false, " ", 1},  {false, true, " 9p", 5},   {true, false, "", 1},    {true, true, "l", 5},
        {true, false, " ", 5},   {false, false, "RxX", 5},
    };
    // Numbers the output files by row. The check after the loop reads out1.png and out2.png, so
    // the first two rows must remain the same scene at frames 1 and 5.
    int count = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "two files " << c.twoFiles << ", shaded " << c.shade << ", keys '"
                                        << c.keys << "', frame " << c.frames);
        const std::string out = dir.path("out" + std::to_string(++count) + ".png");
        std::vector<std::string> args = {"--output", out, "--frames", std::to_string(c.frames), coloursPath};
        if (c.twoFiles) args.push_back(heightsPath);
        if (c.shade) args.push_back("--shade");
        if (!c.keys.empty()) args.insert(args.end(), {"--keys", c.keys});
        const auto process = run(args);
        EXPECT_EQ(process->waitForExit(0s), 0) << process->standardError();
        EXPECT_EQ(process->standardOutput(), "reliefscope: saved " + out + "\n");
        const std::string pairing = "reliefscope: " + coloursPath +
                                    ": paired pixel by pixel from the bottom-left; 64 x 48 of colours over 40 x 30 of heights\n";
        // The pairing note is expected on standard error only when a second file is given; a run
        // with one file must leave standard error empty.
        EXPECT_EQ(process->standardError(), c.twoFiles ? pairing : "");
        const PngPixels written = readPng(out);
        ASSERT_EQ(written.width, kWindow);
        ASSERT_EQ(written.height, kWindow);
        const std::vector<uint8_t> window = windowFrame(colours, c.twoFiles ? &heights : nullptr, c.shade, c.keys,
                                                        c.frames);
        EXPECT_EQ(differingPixels(written.rgb, window), 0u);
    }
    // Frames 1 and 5 differ, so that equal frames above say something.
    EXPECT_NE(readPng(dir.path("out1.png")).rgb, readPng(dir.path("out2.png")).rgb);
    // Nothing but the frames is written: no side file, no temporary.
    std::set<std::string> expected = {"colours.bmp", "heights.bmp"};
    // The listing is compared as a whole, so one unexpected file fails the test just as a lost
    // frame does.
    for (int k = 1; k <= count; ++k) expected.insert("out" + std::to_string(k) + ".png");
    EXPECT_EQ(namesIn(dir.path("")), expected);
}

// 2048 / 640 is 3.2, so each window pixel has a counterpart in the large frame, and the two can be
// compared without scaling either picture.
TEST_F(OutputTest, ALargeFrameShowsTheSameScene) {
    // One colour: the relief is a flat quadrilateral whose outline scales
    // with the frame.
    const std::string flat = dir.writeBitmap("flat.bmp", solidGrid(100, 80, 200, 40, 40));
    const auto process = run({"--output", dir.path("big.png"), "--size", "2048x2048", flat});
    EXPECT_EQ(process->waitForExit(0s), 0) << process->standardError();
    const PngPixels big = readPng(dir.path("big.png"));
    ASSERT_EQ(big.width, 2048);
    ASSERT_EQ(big.height, 2048);
    const std::vector<uint8_t> small = windowFrame(solidGrid(100, 80, 200, 40, 40), nullptr, false, "", 1);
    // Each pixel of the window against the large frame's pixel at its
    // centre: only pixels along the outline may differ.
    size_t covered = 0, differing = 0;
    for (int y = 0; y < kWindow; ++y)
        for (int x = 0; x < kWindow; ++x) {
            const uint8_t* a = &small[(static_cast<size_t>(y) * kWindow + x) * 3];
            // Adding 0.5 aims at the pixel's centre: column 0 maps to 1.6 and so to 1, and column
            // 639 to 2046.4 and so to 2046, which stays inside the 2048 columns.
            const int bx = static_cast<int>((x + 0.5) * 3.2), by = static_cast<int>((y + 0.5) * 3.2);
            const uint8_t* b = &big.rgb[(static_cast<size_t>(by) * 2048 + bx) * 3];
            // One channel is enough to tell the relief from the black background, as the picture's
            // red is 200.
            covered += a[0] != 0;
            differing += !std::equal(a, a + 3, b);
        }
    // Without this lower bound two black frames would agree perfectly. It also keeps the limit
    // below from becoming 0: with 20001 pixels covered, fewer than 200 may differ.
    EXPECT_GT(covered, 20000u);
    EXPECT_LT(differing, covered / 100);
}

// With a pattern every frame is saved, unlike a plain name, and each gets its own line on standard
// output in order. The numbers start at 1, so %02d gives turn-01 to turn-04.
TEST_F(OutputTest, ATurntableWritesEveryFrameUnderItsNumber) {
    const std::string pattern = dir.path("turn-%02d.png");
    const auto process = run({"--output", pattern, "--frames", "4", coloursPath});
    EXPECT_EQ(process->waitForExit(0s), 0) << process->standardError();
    std::string saved;
    // The literal 0 stands in for the padding of %02d, which holds up to frame 9.
    for (int k = 1; k <= 4; ++k) saved += "reliefscope: saved " + dir.path("turn-0" + std::to_string(k) + ".png") + "\n";
    EXPECT_EQ(process->standardOutput(), saved);
    EXPECT_TRUE(readPng(dir.path("turn-01.png")).rgb == windowFrame(colours, nullptr, false, "", 1));
    EXPECT_TRUE(readPng(dir.path("turn-04.png")).rgb == windowFrame(colours, nullptr, false, "", 4));
    EXPECT_NE(readPng(dir.path("turn-02.png")).rgb, readPng(dir.path("turn-03.png")).rgb);

    // Run again, every name is taken: the first stops the run, and nothing
    // is overwritten.
    const std::vector<uint8_t> first = readPng(dir.path("turn-01.png")).rgb;
    const auto again = run({"--output", pattern, "--frames", "4", "--keys", "vv", coloursPath});
    EXPECT_EQ(again->waitForExit(0s), 1);
    EXPECT_EQ(again->standardError(), "reliefscope: " + dir.path("turn-01.png") + ": already exists\n");
    EXPECT_EQ(again->standardOutput(), "");
    EXPECT_EQ(readPng(dir.path("turn-01.png")).rgb, first);
}

// An orbit turns the start-up view in equal steps about the relief's
// vertical axis from the start-up view: the frames of a whole turn over 4
// are the first four of 450 degrees over 5, whose fifth, the frame after a
// whole turn, is the first again; in the turning view and in the map view.
TEST_F(OutputTest, AnOrbitComesBackToItsFirstFrameAfterAWholeTurn) {
    // Both runs turn by 90 degrees a frame, as 360 / 4 and 450 / 5, so their frames stand at 0,
    // 90, 180 and 270 degrees and the longer run adds one at 360.
    for (const bool map : {false, true}) {
        SCOPED_TRACE(map ? "map view" : "turning view");
        // Part of each file name, to keep the two views apart: a name left by the first pass would
        // stop the second with "already exists".
        const std::string name = map ? "map" : "turn";
        const auto frame = [&](const std::string& turn, int k) {
            return readPng(dir.path(name + turn + "-" + std::to_string(k) + ".png")).rgb;
        };
        for (const auto& [turn, frames, degrees] : {std::tuple{"whole", "4", "360"}, std::tuple{"more", "5", "450"}}) {
            std::vector<std::string> args = {"--output", dir.path(name + turn + "-%d.png"), "--frames", frames,
                                             "--orbit", degrees, "--size", "96x96", coloursPath};
            if (map) args.push_back("--map");
            const auto process = run(args);
            ASSERT_EQ(process->waitForExit(0s), 0) << process->standardError();
        }
        // The first frame is the start-up view, spins stopped.
        std::vector<std::string> still = {"--output", dir.path(name + "still-1.png"), "--keys", "5", "--size", "96x96",
                                          coloursPath};
        if (map) still.push_back("--map");
        ASSERT_EQ(run(still)->waitForExit(0s), 0);
        EXPECT_EQ(frame("whole", 1), frame("still", 1));
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(frame("whole", k), frame("more", k)) << "frame " << k;
        // Asks for identical pixels, so 360 degrees has to be drawn just as 0 is; a rounding error
        // left in the angle could show up here.
        EXPECT_EQ(frame("more", 5), frame("whole", 1));
        // Two empty pictures would compare equal, so this makes sure the checks above had pixels
        // to look at.
        EXPECT_FALSE(frame("whole", 1).empty());
        // Guards against an orbit that doesn't turn at all, which would satisfy every equality
        // above.
        for (int k = 2; k <= 4; ++k) EXPECT_NE(frame("whole", k), frame("whole", 1)) << "frame " << k;
    }
}

// Only the third of five names is taken. Frames 1 and 2 could have been written, yet the listing
// must not show them, so all the names have to be checked before the first frame is saved.
TEST_F(OutputTest, ATakenFrameNameStopsTheRunBeforeAnyIsWritten) {
    dir.writeBytes("spin3.png", {'o', 'l', 'd'});
    const auto process = run({"--output", dir.path("spin%d.png"), "--frames", "5", coloursPath});
    EXPECT_EQ(process->waitForExit(0s), 1);
    EXPECT_EQ(process->standardError(), "reliefscope: " + dir.path("spin3.png") + ": already exists\n");
    EXPECT_EQ(namesIn(dir.path("")), (std::set<std::string>{"colours.bmp", "heights.bmp", "spin3.png"}));
}

// --keys presses Tab and a as the window does, and what the keys say is
// printed before the frame's line.
TEST_F(OutputTest, StartKeysSwitchViewsFitAndSayWhatTheySay) {
    // Each row holds two argument lists that must give the same picture, and what the first of
    // them prints before its saved line. "++++a" against "a" shows that a undoes the steps before
    // it, and "t" against no keys shows that a refused key leaves the view as it was.
    const struct {
        std::vector<std::string> keyed, same;
        std::string said;
    } cases[] = {
        {{"--keys", "\t"}, {"--map"}, ""},
        {{"--keys", "++++a"}, {"--keys", "a"}, ""},
        {{"--keys", "T"}, {"--plan"}, ""},
        {{"--keys", "t"}, {}, "no true scale: a picture's heights are not lengths\n"},
    };
    // Hides the fixture's run(), which is why the call below goes through this. It numbers the
    // files across all rows, so no name is used twice.
    int run = 0;
    for (const auto& c : cases) {
        std::vector<std::string> paths;
        // Loops over pointers so that the address tells which list is running: only the keyed one
        // may print the extra text.
        for (const std::vector<std::string>* args : {&c.keyed, &c.same}) {
            paths.push_back(dir.path("keys-" + std::to_string(++run) + ".png"));
            std::vector<std::string> all = {"--output", paths.back(), coloursPath};
            all.insert(all.end(), args->begin(), args->end());
            const auto process = this->run(all);
            ASSERT_EQ(process->waitForExit(0s), 0) << process->standardError();
            EXPECT_EQ(process->standardOutput(),
                      (args == &c.keyed ? c.said : "") + "reliefscope: saved " + paths.back() + "\n");
        }
        EXPECT_EQ(readPng(paths[0]).rgb, readPng(paths[1]).rgb) << c.keyed[1];
    }
}

// The plan view seen through the real binary: a projected raster of
// square 30 m pixels, 40 across and 20 up, all high but a low block at its
// north-west corner, comes out twice as wide as tall with the block at the
// top-left.
TEST_F(OutputTest, ThePlanViewIsNorthUpWithSquarePixels) {
    RasterImage dem = bandOf(40, 20, RasterImage::Type::Float32,
                             [](int32_t row, int32_t column) { return row < 5 && column < 5 ? 50.0 : 100.0; });
    dem.crs = "EPSG:32631";
    // GDAL's order: x of the corner, pixel width, 0, y of the corner, 0, pixel height. The
    // negative height makes y fall as rows go down, so row 0 is the northern edge and the low
    // block lies in the north-west.
    dem.geoTransform = std::array<double, 6>{500000, 30, 0, 5000000, 0, -30};
    const std::string file = writeRasterFile(dir, "dem.tif", "GTiff", dem);
    const std::string out = dir.path("plan.png");
    // Plain colours: grey by height, the block black as the background.
    const auto process = run({"--output", out, "--size", "200x200", "--plan", "--keys", "h", file});
    ASSERT_EQ(process->waitForExit(0s), 0) << process->standardError();
    const PngPixels png = readPng(out);
    ASSERT_EQ(png.width, 200);
    // The bounds start out reversed so that the first bright pixel sets them all. If none is found
    // the next loop doesn't run, and the count of block pixels stays 0.
    int lowX = 200, highX = -1, lowY = 200, highY = -1;
    int blockX = 0, blockY = 0, blockPixels = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            // Only bright pixels widen the box. The dark block can't shrink it, because the rest
            // of the top row and of the left column is high and still marks those edges.
            if (png.rgb[3 * (y * 200 + x)] < 128) continue;
            lowX = std::min(lowX, x), highX = std::max(highX, x);
            lowY = std::min(lowY, y), highY = std::max(highY, y);
        }
    for (int y = lowY; y <= highY; ++y)
        for (int x = lowX; x <= highX; ++x)
            if (png.rgb[3 * (y * 200 + x)] < 128) blockX += x, blockY += y, ++blockPixels;
    // Also protects the divisions below from a count of 0.
    ASSERT_GT(blockPixels, 0);
    // 39 cells across, 19 up, the longer side fitted to 190 pixels.
    EXPECT_NEAR(highX - lowX + 1, 190, 2);
    // The surface runs between samples, so 40 by 20 samples make 39 by 19 cells, a ratio of about
    // 2.05; 190 pixels across then go with about 93 down.
    EXPECT_NEAR(double(highX - lowX + 1) / (highY - lowY + 1), 39.0 / 19, 0.05);
    // A cell is about 190 / 39 = 4.9 pixels wide, so a block of five samples is at most some 25
    // pixels across and its mean lies about 12 from the edge, well within 20. A flipped picture
    // would put it at the far side.
    EXPECT_LT(blockX / blockPixels, lowX + 20);
    EXPECT_LT(blockY / blockPixels, lowY + 20);
}

// A command line that can't be understood ends with status 2 and the usage line after the message;
// a file that can't be written ends with status 1 and the message alone. "1e999" is too large for
// a double and is refused like a word, not taken as infinity.
TEST_F(OutputTest, BadOptionsAndUnwritableFilesEndTheRunOnOneLine) {
    dir.writeBytes("taken.png", {'o', 'l', 'd'});
    const std::string usage = "Usage: reliefscope [OPTION]... PICTURE [HEIGHTS]\n";
    const std::string sizes = "is not WIDTHxHEIGHT from 16x16 to 8192x8192\n";
    const struct {
        std::vector<std::string> options;
        int status;
        std::string error;
    } cases[] = {
        {{"--size", "0x0"}, 2, "reliefscope: option '--size': '0x0' " + sizes + usage},
        {{"--size", "99999x99999"}, 2, "reliefscope: option '--size': '99999x99999' " + sizes + usage},
        {{"--frames", "0"}, 2, "reliefscope: option '--frames': '0' is not a count of frames from 1 to 1000000\n" + usage},
        {{"--frames", "-1"}, 2, "reliefscope: option '--frames': '-1' is not a count of frames from 1 to 1000000\n" + usage},
        {{"--frames"}, 2, "reliefscope: option '--frames' needs a value\n" + usage},
        {{"--orbit", "half"}, 2, "reliefscope: option '--orbit': needs a number of degrees, not 'half'\n" + usage},
        {{"--orbit", "1e999"}, 2, "reliefscope: option '--orbit': needs a number of degrees, not '1e999'\n" + usage},
        {{"--output", dir.path("a%s.png")}, 2,
         "reliefscope: option '--output': '" + dir.path("a%s.png") + "' may hold one %d or %0Nd (N from 1 to 9) and no other %\n" + usage},
        {{"--output", dir.path("missing/out.png")}, 1,
         "reliefscope: " + dir.path("missing/out.png") + ": cannot create a file in its folder: No such file or directory\n"},
        {{"--output", dir.path("")}, 1, "reliefscope: " + dir.path("") + ": is a directory\n"},
        {{"--output", dir.path("taken.png")}, 1, "reliefscope: " + dir.path("taken.png") + ": already exists\n"},
        {{"--output", "/sys/out.png"}, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.options));
        // The options last, where a value can be missing.
        std::vector<std::string> args = {coloursPath};
        // Rows about other options get a good --output, since a size, count or orbit without one
        // is refused for that reason instead.
        if (std::find(c.options.begin(), c.options.end(), "--output") == c.options.end())
            args.insert(args.end(), {"--output", dir.path("out.png")});
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto process = run(args);
        EXPECT_EQ(process->waitForExit(0s), c.status);
        // An empty text marks the row for /sys, where the reason given depends on the system and
        // the user's rights, so only the start of the message is compared.
        if (c.error.empty())
            EXPECT_EQ(process->standardError().rfind("reliefscope: /sys/out.png: cannot ", 0), 0u) << process->standardError();
        else
            EXPECT_EQ(process->standardError(), c.error);
        EXPECT_EQ(process->standardOutput(), "");
    }
    // out.png must not be there: the runs refused for another option had a good output name and
    // still may not create the file.
    EXPECT_EQ(namesIn(dir.path("")), (std::set<std::string>{"colours.bmp", "heights.bmp", "taken.png"}));
}

}  // namespace
