// The real binary on files made to stall, tear or flood it: the window keeps
// answering, shows the old picture or the whole new one, and Esc ends with 0.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/bomb_files.h"
#include "support/raster_files.h"
#include "support/viewer_fixture.h"

namespace {

constexpr Rgb kRed{200, 40, 40};
constexpr Rgb kBlue{30, 60, 220};

std::vector<uint8_t> bytesOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A file of what path holds cut to its first half, written into dir as name.
std::string cutCopy(const TempDir& dir, const std::string& path, const std::string& name) {
    std::vector<uint8_t> bytes = bytesOf(path);
    bytes.resize(bytes.size() / 2);
    return dir.writeBytes(name, bytes);
}

size_t linesIn(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

// A raster that takes a while to read: 32000 x 32000, all zero (black), in
// next to no bytes, read at 1/3.
std::string writeSlowRaster(const TempDir& dir, const std::string& name) {
    RasterImage image;
    image.width = image.height = 32000;
    const std::vector<std::string> options = {"TILED=YES", "SPARSE_OK=TRUE", "BLOCKXSIZE=512", "BLOCKYSIZE=512"};
    return settled(writeRasterFile(dir, name, "GTiff", image, options));
}

class HostileFileTest : public ViewerTest {
protected:
    // Whether a click's line comes within a second: the window answers.
    bool answersWithinASecond() {
        const int at = 10 + clicks++;
        x.pressButton(window, Button1, at, 10);
        x.releaseButton(window, Button1, at, 10);
        return viewer->waitForOutput("Le boutton 0 a ete relacher en " + std::to_string(at) + ", 10\n", 1s);
    }

    // Whether standard error comes to hold lines lines within twenty seconds.
    bool errorReachesLines(size_t lines) {
        for (int attempt = 0; attempt < 400 && linesIn(viewer->standardError()) < lines; ++attempt)
            std::this_thread::sleep_for(50ms);
        return linesIn(viewer->standardError()) >= lines;
    }

    // Starts on a red 64 x 64 picture at path, held still.
    XClient::Picture startRed(const std::string& path) {
        settled(dir.writeBitmap("p.bmp", solidGrid(64, 64, kRed.r, kRed.g, kRed.b)));
        EXPECT_EQ(path, dir.path("p.bmp"));
        start({path});
        holdStill();
        return settledPicture();
    }

    // Captures the window until it shows blue or ten seconds have passed,
    // and whether every capture showed red alone or blue alone.
    bool onlyRedThenWholeBlue() {
        for (int attempt = 0; attempt < 300; ++attempt) {
            const XClient::Picture picture = x.capture(window);
            const Coverage red = coverageOf(picture, kRed), blue = coverageOf(picture, kBlue);
            if (red.matching > 0 && red.other > 0) {
                ADD_FAILURE() << "red and another colour at once";
                return false;
            }
            if (blue.matching > 0) return blue.other == 0;
            std::this_thread::sleep_for(30ms);
        }
        ADD_FAILURE() << "never blue";
        return false;
    }

    void renameBlueOverASlowReload(const std::string& path);

    int clicks = 0;
};

// The bombs of every kind: more samples claimed than the file could hold.
std::vector<std::string> writeBombs(const TempDir& dir) {
    return {writeTiffBomb(dir, "gigabytes.tif", 65536, 1024), writeTiffBomb(dir, "tebibyte.tif", 1 << 20, 4096),
            writeTiffBomb(dir, "sparse.tif", 1 << 20, 4096, true),
            writeInterlacedPngBomb(dir, "interlaced.png", 60000)};
}

TEST_F(HostileFileTest, BombsAndCutFilesAreRefusedAtStartUpAtOnce) {
    std::vector<std::string> files = writeBombs(dir);
    files.push_back(writeCutPng(dir, "cut.png"));
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        ViewerProcess run({path}, server.display());
        EXPECT_EQ(run.waitForExit(10s), 1);
        const std::string error = run.standardError();
        EXPECT_EQ(error.rfind("reliefscope: " + path + ": ", 0), 0u) << error;
        EXPECT_EQ(linesIn(error), 1u) << error;
    }
    EXPECT_FALSE(x.hasWindow("reliefscope"));
}

TEST_F(HostileFileTest, AJpegCutInHalfOpensAtStartUpWithItsWarning) {
    const std::string whole = writeRasterFile(dir, "whole.jpg", "JPEG", rasterOfGrid(noisyGrid(128, 128, 5)));
    const std::string path = cutCopy(dir, whole, "cut.jpg");
    start({path});
    ASSERT_TRUE(viewer->waitForOutput("128 x 128\n", 20s));
    const std::string error = viewer->standardError();
    EXPECT_EQ(error.rfind("reliefscope: " + path + ": ", 0), 0u) << error;
    EXPECT_EQ(linesIn(error), 1u) << error;
    EXPECT_TRUE(answersWithinASecond());
    holdStill();
    expectAnsweringUntilEscape();
}

TEST_F(HostileFileTest, ReloadsOfBombsAndCutFilesAreRefusedWithTheWindowAnswering) {
    const std::string path = dir.path("p.bmp");
    const XClient::Picture red = startRed(path);
    std::vector<std::string> files = writeBombs(dir);
    files.push_back(cutCopy(dir, writeRasterFile(dir, "whole.png", "PNG", rasterOfGrid(noisyGrid(128, 128, 5))),
                            "cut.png"));
    files.push_back(cutCopy(dir, writeRasterFile(dir, "whole.jpg", "JPEG", rasterOfGrid(noisyGrid(128, 128, 5))),
                            "cut.jpg"));
    for (size_t k = 0; k < files.size(); ++k) {
        SCOPED_TRACE(files[k]);
        ASSERT_EQ(std::rename(settled(files[k]).c_str(), path.c_str()), 0);
        x.typeKey(window, "r");
        EXPECT_TRUE(answersWithinASecond());
        ASSERT_TRUE(errorReachesLines(k + 1)) << viewer->standardError();
        const std::string error = viewer->standardError();
        EXPECT_EQ(linesIn(error), k + 1) << error;
        EXPECT_NE(error.find("reliefscope: " + path + ": "), std::string::npos) << error;
        EXPECT_EQ(x.capture(window).rgb, red.rgb);
        EXPECT_TRUE(answersWithinASecond());
    }
    EXPECT_NE(viewer->standardError().find("decompression bomb"), std::string::npos);
    expectAnsweringUntilEscape();
}

TEST_F(HostileFileTest, AFileRewrittenInPlaceWithAPauseShowsTheOldPictureOrTheWholeNewOne) {
    const std::string path = dir.path("p.bmp");
    startRed(path);
    const std::vector<uint8_t> blue =
        bytesOf(dir.writeBitmap("blue.bmp", solidGrid(64, 64, kBlue.r, kBlue.g, kBlue.b)));
    // In place, the same size: the first half, a pause shorter than the
    // settle time, the rest.
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const size_t half = blue.size() / 2;
    ASSERT_EQ(write(fd, blue.data(), half), static_cast<ssize_t>(half));
    x.typeKey(window, "r");
    std::thread rest([&] {
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(write(fd, blue.data() + half, blue.size() - half), static_cast<ssize_t>(blue.size() - half));
        close(fd);
    });
    EXPECT_TRUE(answersWithinASecond());
    EXPECT_TRUE(onlyRedThenWholeBlue());
    rest.join();
    EXPECT_NE(viewer->standardError().find("reliefscope: " + path + ": changed less than 500 ms ago"),
              std::string::npos)
        << viewer->standardError();
    EXPECT_TRUE(answersWithinASecond());
    expectAnsweringUntilEscape();
}


// Starts on red at path, reloads a raster slow to read renamed over it and,
// while that is read, renames a blue picture over it.
void HostileFileTest::renameBlueOverASlowReload(const std::string& path) {
    startRed(path);
    ASSERT_EQ(std::rename(writeSlowRaster(dir, "slow.tif").c_str(), path.c_str()), 0);
    // Made first, so that its rename comes as soon after the key as can be,
    // well within the slow read, which takes some hundreds of milliseconds
    // even on an idle machine.
    const std::string blue = settled(dir.writeBitmap("blue.bmp", solidGrid(64, 64, kBlue.r, kBlue.g, kBlue.b)));
    x.typeKey(window, "r");
    std::this_thread::sleep_for(20ms);
    ASSERT_EQ(std::rename(blue.c_str(), path.c_str()), 0);
}

TEST_F(HostileFileTest, AFileReplacedByRenameDuringAReloadIsReadAgainAsTheNewFile) {
    renameBlueOverASlowReload(dir.path("p.bmp"));
    EXPECT_TRUE(answersWithinASecond());
    EXPECT_TRUE(onlyRedThenWholeBlue());
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(coverageOf(settledPicture(), kBlue).other, 0u);
    EXPECT_EQ(viewer->standardError(), "");
    expectAnsweringUntilEscape();
}

TEST_F(HostileFileTest, ASecondReloadDropsTheFirstAndShowsOnlyTheLastFile) {
    renameBlueOverASlowReload(dir.path("p.bmp"));
    x.typeKey(window, "r");
    EXPECT_TRUE(onlyRedThenWholeBlue());
    // Long after the first load would have ended, still the last file.
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(coverageOf(settledPicture(), kBlue).other, 0u);
    EXPECT_EQ(viewer->standardError(), "");
    expectAnsweringUntilEscape();
}

TEST_F(HostileFileTest, EscapeDuringAReloadEndsAtOnceWithZero) {
    const std::string path = dir.path("p.bmp");
    startRed(path);
    // Rewritten all the while: the reload waits for it to settle for ever.
    std::atomic<bool> writing{true};
    std::thread writer([&] {
        while (writing) {
            std::ofstream(path, std::ios::binary | std::ios::app) << 'x';
            std::this_thread::sleep_for(50ms);
        }
    });
    x.typeKey(window, "r");
    EXPECT_TRUE(answersWithinASecond());
    x.typeKey(window, "Escape");
    EXPECT_EQ(viewer->waitForExit(10s), 0);
    writing = false;
    writer.join();
    EXPECT_FALSE(x.hasWindow("reliefscope"));
}

// A pipe's write end that nobody reads, with room left for room bytes.
struct UnreadPipe {
    explicit UnreadPipe(size_t room) {
        EXPECT_EQ(pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0);
        const std::string page(4096, 'x');
        while (write(fds[1], page.data(), page.size()) > 0) {
        }
        std::vector<char> drained(room);
        EXPECT_EQ(read(fds[0], drained.data(), room), static_cast<ssize_t>(room));
        queued = pending();
        fcntl(fds[1], F_SETFL, 0);
    }
    ~UnreadPipe() {
        for (int fd : fds)
            if (fd >= 0) close(fd);
    }
    int pending() const {
        int bytes = 0;
        ioctl(fds[0], FIONREAD, &bytes);
        return bytes;
    }
    // What was written after the filling, the filling read out first.
    std::string written() {
        std::vector<char> filling(static_cast<size_t>(queued));
        EXPECT_EQ(read(fds[0], filling.data(), filling.size()), queued);
        std::string text(static_cast<size_t>(pending()), '\0');
        EXPECT_EQ(read(fds[0], text.data(), text.size()), static_cast<ssize_t>(text.size()));
        return text;
    }
    int fds[2] = {-1, -1};
    int queued = 0;
};

void expectWholeShortLines(const std::string& text) {
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "a line without its end";
        EXPECT_LE(end + 1 - start, 4096u);
        start = end + 1;
    }
}

TEST_F(HostileFileTest, LongNamesNeverHoldUpTheWindowWithStandardErrorUnread) {
    // A 4000-byte name of bytes that are not UTF-8, each escaped to four.
    std::string folder = dir.path("");
    while (folder.size() < 3700) {
        folder += std::string(200, '\xff') + "/";
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    }
    const std::string path = folder + std::string(4000 - folder.size(), '\xfe');
    ASSERT_EQ(path.size(), 4000u);
    const std::vector<uint8_t> picture = bytesOf(dir.writeBitmap("red.bmp", solidGrid(64, 64, kRed.r, kRed.g, kRed.b)));
    // Full, and with room for two pages.
    for (const size_t room : {size_t{0}, size_t{8192}}) {
        SCOPED_TRACE(room);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(picture.data()), picture.size());
        UnreadPipe error(room);
        start({path}, {kCollected, error.fds[1]});
        holdStill();
        ASSERT_EQ(unlink(path.c_str()), 0);
        for (int k = 0; k < 20; ++k) {
            x.typeKey(window, "r");
            EXPECT_TRUE(answersWithinASecond()) << k;
        }
        expectAnsweringUntilEscape();
        close(error.fds[1]);
        error.fds[1] = -1;
        const std::string written = error.written();
        // As many lines as had room, cut but whole.
        EXPECT_EQ(linesIn(written), room / 4096);
        if (room > 0) {
            EXPECT_NE(written.find("[...]: cannot open: No such file or directory\n"), std::string::npos);
        }
        expectWholeShortLines(written);
        viewer.reset();
    }
}

TEST_F(HostileFileTest, AHugeMissingNameEndsTheRunAtOnceWithStandardErrorUnread) {
    const std::string path = "/tmp/" + std::string(100000 - 5, '\xe9');
    for (const size_t room : {size_t{0}, size_t{4096}}) {
        SCOPED_TRACE(room);
        UnreadPipe error(room);
        ViewerProcess run({path}, server.display(), {kCollected, error.fds[1]});
        EXPECT_EQ(run.waitForExit(10s), 1);
        close(error.fds[1]);
        error.fds[1] = -1;
        const std::string written = error.written();
        EXPECT_EQ(linesIn(written), room > 0 ? 1u : 0u) << written.substr(0, 100);
        expectWholeShortLines(written);
        if (room > 0) {
            EXPECT_NE(written.find("[...]: cannot open: File name too long\n"), std::string::npos);
        }
    }
}

TEST_F(HostileFileTest, BigGifsOpenWholeWithinTheLimitsAndReducedOverThem) {
    const struct {
        int32_t side;
        std::string size, note;
    } cases[] = {
        {10500, "10500 x 10500\n", ""},
        {12000, "6000 x 6000\n", ": shown at 1/2, 6000 x 6000 of 12000 x 12000\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        const std::string path = writeRasterFile(
            dir, "big.gif", "GIF",
            bandOf(c.side, c.side, RasterImage::Type::Byte,
                   [](int32_t i, int32_t j) { return (i / 512 + j / 512) % 2 * 200; }));
        // Coarse cells, so that a frame of so many pixels stays quick.
        start({"--keys", "vvvvvvvvvvvvvvv", path});
        ASSERT_TRUE(viewer->waitForOutput(c.size, 60s)) << viewer->standardError();
        EXPECT_EQ(viewer->standardError(), c.note.empty() ? "" : "reliefscope: " + path + c.note);
        EXPECT_TRUE(answersWithinASecond());
        x.typeKey(window, "Escape");
        EXPECT_EQ(viewer->waitForExit(20s), 0);
        viewer.reset();
    }
}

TEST_F(HostileFileTest, AnAddressSpaceLimitIsMetWithFewerRendererThreadsOrOneLine) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer maps terabytes of shadow memory, which no address-space limit allows";
#endif
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer cannot start under an address-space limit";
#endif
    const std::string path = settled(dir.writeBitmap("p.bmp", solidGrid(64, 64, kRed.r, kRed.g, kRed.b)));
    start({path}, {kCollected, kCollected, size_t{1} << 30});
    EXPECT_GT(coverageOf(drawnPicture(), kRed).matching, 1000u);
    EXPECT_TRUE(answersWithinASecond());
    EXPECT_EQ(viewer->standardError(), "");
    holdStill();
    expectAnsweringUntilEscape();
    // Too little for the renderer at all.
    ViewerProcess run({path}, server.display(), {kCollected, kCollected, size_t{300} << 20});
    EXPECT_EQ(run.waitForExit(20s), 1);
    const std::string error = run.standardError();
    EXPECT_EQ(error.rfind("reliefscope: an address-space limit of 300 MiB leaves too little", 0), 0u) << error;
    EXPECT_EQ(linesIn(error), 1u);
}

// Under a stack too small for the renderer's compiler the run ends on one
// line, with or without a window, before anything is drawn.
TEST_F(HostileFileTest, ASmallStackEndsTheRunOnOneLine) {
    const std::string path = settled(dir.writeBitmap("p.bmp", solidGrid(64, 64, kRed.r, kRed.g, kRed.b)));
    ViewerStreams smallStack;
    smallStack.stackLimit = size_t{32} << 10;
    const std::string line =
        "reliefscope: a stack limit of 32 KiB leaves too little for the renderer, which needs 256 KiB\n";
    ViewerProcess run({"--output", dir.path("out.png"), path}, "", smallStack);
    EXPECT_EQ(run.waitForExit(20s), 1);
    EXPECT_EQ(run.standardError(), line);
    EXPECT_FALSE(std::filesystem::exists(dir.path("out.png")));
    ViewerProcess window({path}, server.display(), smallStack);
    EXPECT_EQ(window.waitForExit(20s), 1);
    EXPECT_EQ(window.standardError(), line);
}

// Under a limit on processes that leaves no thread to start, the window
// draws on its own thread, and each worker asked for is refused on one line.
TEST_F(HostileFileTest, AProcessLimitDrawsOnOneThreadAndRefusesEachWorkerOnOneLine) {
    const std::string path = settled(dir.writeBitmap("p.bmp", solidGrid(64, 64, kRed.r, kRed.g, kRed.b)));
    ::chmod(dir.path("").c_str(), 0777);
    ViewerStreams oneThread;
    oneThread.processLimit = 1;
    start({path}, oneThread, dir.path(""));
    EXPECT_GT(coverageOf(drawnPicture(), kRed).matching, 1000u);
    holdStill();
    x.typeKey(window, "r");
    const std::string reload = "reliefscope: " + path + ": cannot start a thread for the reload: Resource temporarily unavailable\n";
    EXPECT_TRUE(errorBecomes(reload)) << viewer->standardError();
    x.typeKey(window, "F9");
    EXPECT_TRUE(errorBecomes(reload + "reliefscope: p-NNN.stl: cannot start a thread for the solid: Resource temporarily unavailable\n"))
        << viewer->standardError();
    expectAnsweringUntilEscape();
    // Nor without a window.
    ViewerProcess run({"--output", dir.path("out.png"), path}, "", oneThread, dir.path(""));
    EXPECT_EQ(run.waitForExit(20s), 0) << run.standardError();
    EXPECT_EQ(run.standardOutput(), "reliefscope: saved " + dir.path("out.png") + "\n");
}

}  // namespace
