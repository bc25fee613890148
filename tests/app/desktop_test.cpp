// What a desktop program is expected to do, through the real binary: the
// keys of its kind, a bar for long loads.
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "encoders/bmp_encode.h"
#include "support/gdal_samples.h"
#include "support/raster_files.h"
#include "support/viewer_fixture.h"

namespace {

class DesktopTest : public ViewerTest {
protected:
    void SetUp() override {
        start({EXAMPLES_DIR "/hills.bmp"});
        holdStill();
        startPicture = settledPicture();
    }

    // Whether the window comes to be w x h at (x, y) within ten seconds.
    bool windowBecomes(int gx, int gy, int w, int h) {
        for (int attempt = 0; attempt < 200; ++attempt) {
            const XClient::Geometry g = x.geometry(window);
            if (g.x == gx && g.y == gy && g.width == w && g.height == h) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    XClient::Picture startPicture;
};

// Each special key leads where its letter leads, and the opposite letter
// brings the start back.
TEST_F(DesktopTest, ArrowsPagingAndHomeGoWhereTheirLettersGo) {
    const struct {
        const char* key;
        const char* letter;
        const char* back;
    } cases[] = {{"Left", "q", "d"},      {"Right", "d", "q"},       {"Down", "s", "z"},
                 {"Up", "z", "s"},        {"Prior", "KP_Add", "minus"}, {"Next", "minus", "KP_Add"}};
    for (const auto& c : cases) {
        const XClient::Picture moved = pictureChangedBy(c.key, startPicture);
        EXPECT_EQ(pictureChangedBy(c.back, moved).rgb, startPicture.rgb) << c.key;
        EXPECT_EQ(pictureChangedBy(c.letter, startPicture).rgb, moved.rgb) << c.key;
        EXPECT_EQ(pictureChangedBy(c.back, moved).rgb, startPicture.rgb) << c.key;
    }
    // Home, as 0, brings back the start-up view, spins and tilt included:
    // stopped again and both keys taken between the same two frames.
    const XClient::Picture moved = pictureChangedBy("d", startPicture);
    viewer->pause();
    x.typeKey(window, "Home");
    x.typeKey(window, "5");
    std::this_thread::sleep_for(100ms);
    viewer->resume();
    const XClient::Picture home = pictureChangedBy([] {}, moved);
    restartHeldStill();
    EXPECT_EQ(settledPicture().rgb, home.rgb);
}

TEST_F(DesktopTest, FOneShowsTheKeyMapOverThePictureAndHidesItAgain) {
    const XClient::Picture shown = pictureChangedBy("F1", startPicture);
    EXPECT_NE(shown.rgb, startPicture.rgb);
    EXPECT_EQ(pictureChangedBy("F1", shown).rgb, startPicture.rgb);
}

TEST_F(DesktopTest, FAndElevenFillTheScreenAndGiveTheWindowBack) {
    for (const char* key : {"f", "F11"}) {
        x.typeKey(window, key);
        EXPECT_TRUE(windowBecomes(0, 0, 1280, 1024)) << key;
        x.typeKey(window, key);
        EXPECT_TRUE(windowBecomes(0, 0, 640, 640)) << key;
    }
}

}  // namespace

namespace {

// A pseudo-terminal whose far end the viewer takes as its standard error.
class Terminal {
public:
    Terminal() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
        fcntl(master_, F_SETFL, O_NONBLOCK);
    }
    ~Terminal() {
        close(slave_);
        close(master_);
    }
    int far() const { return slave_; }
    // Everything written to the terminal so far.
    std::string written() {
        char buffer[4096];
        for (ssize_t got; (got = read(master_, buffer, sizeof buffer)) > 0;) text_.append(buffer, size_t(got));
        return text_;
    }

private:
    int master_ = -1, slave_ = -1;
    std::string text_;
};

// Feeds bytes into a FIFO in two halves with a pause between them: a load
// that honestly takes that long.
std::thread slowFeed(const std::string& fifo, std::vector<uint8_t> bytes, std::chrono::milliseconds pause) {
    return std::thread([fifo, bytes = std::move(bytes), pause] {
        const int fd = open(fifo.c_str(), O_WRONLY);
        if (fd < 0) return;
        const size_t half = bytes.size() / 2;
        ssize_t ignored = write(fd, bytes.data(), half);
        std::this_thread::sleep_for(pause);
        ignored = write(fd, bytes.data() + half, bytes.size() - half);
        (void)ignored;
        close(fd);
    });
}

TEST_F(ViewerTest, ASlowLoadShowsABarOnATerminalAndErasesIt) {
    Terminal terminal;
    ASSERT_GE(terminal.far(), 0);
    const std::string fifo = dir.path("slow.bmp");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::thread feed = slowFeed(fifo, encodeBmp24(noisyGrid(64, 64, 3)), 1500ms);
    start({fifo}, ViewerStreams{kCollected, terminal.far()});
    feed.join();
    const std::string shown = terminal.written();
    const size_t bar = shown.find("\rreading [");
    ASSERT_NE(bar, std::string::npos) << shown;
    EXPECT_NE(shown.find("\r\033[K", bar), std::string::npos) << shown;
}

TEST_F(ViewerTest, ASlowLoadShowsNoBarInAPipe) {
    const std::string fifo = dir.path("slow.bmp");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::thread feed = slowFeed(fifo, encodeBmp24(noisyGrid(64, 64, 3)), 1500ms);
    start({fifo});
    feed.join();
    EXPECT_EQ(viewer->standardError(), "");
}

}  // namespace

namespace {

const Rgb kOld{200, 40, 40}, kNew{40, 160, 60}, kThird{40, 60, 200};

class WatchTest : public ViewerTest {
protected:
    std::vector<uint8_t> picture(Rgb colour) { return encodeBmp24(solidGrid(64, 64, colour.r, colour.g, colour.b)); }

    // Writes bytes over path in place, in two halves with a pause between.
    void rewriteInPlace(const std::string& path, const std::vector<uint8_t>& bytes, std::chrono::milliseconds pause) {
        const int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
        ASSERT_GE(fd, 0);
        const size_t half = bytes.size() / 2;
        ASSERT_EQ(write(fd, bytes.data(), half), ssize_t(half));
        std::this_thread::sleep_for(pause);
        ASSERT_EQ(write(fd, bytes.data() + half, bytes.size() - half), ssize_t(bytes.size() - half));
        close(fd);
    }

    // Whether the window comes to show that colour alone within ten seconds.
    bool showsOnly(Rgb colour) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const Coverage c = coverageOf(x.capture(window), colour);
            if (c.matching > 1000 && c.other == 0) return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }

    // Whether a reload was refused, as one of a file caught half written
    // would be.
    bool refusedAReload() {
        const std::string err = viewer->standardError();
        return err.find("still being written") != std::string::npos ||
               err.find("changed while being read") != std::string::npos;
    }

    // Whether the window shows that colour alone all through a while.
    bool keepsShowingOnly(Rgb colour, std::chrono::milliseconds span) {
        for (auto end = std::chrono::steady_clock::now() + span; std::chrono::steady_clock::now() < end;) {
            const Coverage c = coverageOf(x.capture(window), colour);
            if (c.matching < 1000 || c.other != 0) return false;
            std::this_thread::sleep_for(100ms);
        }
        return true;
    }
};

TEST_F(WatchTest, FollowsAFileRewrittenReplacedAndBroughtBack) {
    const std::string path = dir.writeBytes("watched.bmp", picture(kOld));
    start({"--watch", path});
    x.typeKey(window, "5");
    ASSERT_TRUE(showsOnly(kOld));

    // Written in place in two halves, the pause shorter than the settle
    // time: one reload, of the whole new picture.
    rewriteInPlace(path, picture(kNew), 100ms);
    EXPECT_TRUE(showsOnly(kNew));
    EXPECT_FALSE(refusedAReload());

    // Replaced by a rename onto its name.
    dir.writeBytes("watched.bmp.tmp", picture(kThird));
    ASSERT_EQ(std::rename(dir.path("watched.bmp.tmp").c_str(), path.c_str()), 0);
    EXPECT_TRUE(showsOnly(kThird));

    // Deleted, nothing changes; brought back, it is shown.
    ASSERT_EQ(std::remove(path.c_str()), 0);
    EXPECT_TRUE(keepsShowingOnly(kThird, 1500ms));
    dir.writeBytes("watched.bmp", picture(kOld));
    EXPECT_TRUE(showsOnly(kOld));
    EXPECT_FALSE(refusedAReload());

    // A writer that pauses longer than the settle time still holds the
    // file: nothing is read until it has closed it, and then the whole new
    // picture is shown.
    std::thread writer([&] { rewriteInPlace(path, picture(kNew), 2500ms); });
    EXPECT_TRUE(keepsShowingOnly(kOld, 2000ms));
    writer.join();
    EXPECT_TRUE(showsOnly(kNew));
    EXPECT_FALSE(refusedAReload()) << viewer->standardError();
    expectAnsweringUntilEscape();
}

// GDAL writing a tiled, compressed GeoTIFF in place puts its header and
// tile index first, and tiles not yet written read as zeros: the file is
// read once, after the writer has closed it, never half way.
TEST_F(WatchTest, AGeoTiffWrittenInPlaceBlockRowByBlockRowIsReadOnceTheWriterIsDone) {
    const std::string path = settled(writeRasterFile(
        dir, "dem.tif", "GTiff", bandOf(64, 64, RasterImage::Type::Int16, [](int32_t i, int32_t j) { return 100 + i + j; })));
    start({"--watch", path});
    const std::string first = "reliefscope: " + path + ": heights 100 to 226 m\n";
    ASSERT_TRUE(errorBecomes(first)) << viewer->standardError();
    writeGeoTiffByBlockRows(path, 64, 16, [](int32_t i, int32_t j) { return 1000 + i + j; }, 800ms);
    EXPECT_TRUE(errorBecomes(first + "reliefscope: " + path + ": heights 1000 to 1126 m\n")) << viewer->standardError();
    expectAnsweringUntilEscape();
}

TEST_F(WatchTest, WithoutWatchAChangedFileWaitsForR) {
    const std::string path = dir.writeBytes("watched.bmp", picture(kOld));
    start({path});
    x.typeKey(window, "5");
    ASSERT_TRUE(showsOnly(kOld));
    rewriteInPlace(path, picture(kNew), 0ms);
    EXPECT_TRUE(keepsShowingOnly(kOld, 2000ms));
    x.typeKey(window, "r");
    EXPECT_TRUE(showsOnly(kNew));
}

}  // namespace
