#include <atomic>
#include <csignal>
#include <fstream>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "encoders/bmp_encode.h"
#include "read/gdal_session.h"
#include "read/load_pixel_grid.h"
#include "grid/ppm_picture.h"
#include "support/address_space_limit.h"
#include "support/bitmap_builder.h"
#include "support/bmp_corpus.h"
#include "support/fixtures.h"
#include "support/raster_files.h"

namespace {

void expectRefusal(const std::string& path, const std::string& expected) {
    PixelGrid grid;
    std::string reason;
    EXPECT_FALSE(loadPixelGrid(grid, path, reason)) << path;
    EXPECT_EQ(reason, expected) << path;
}

TEST(LoadPixelGrid, BaselineCorpusFileMatchesItsExpectedPicture) {
    if (!bmpCorpusFound()) return;
    PixelGrid grid;
    std::string reason;
    ASSERT_TRUE(loadPixelGrid(grid, bmpCorpusFile("g/rgb24.bmp"), reason)) << reason;
    const Ppm expected = readPpm(bmpCorpusFile("expected/rgb24.ppm"));
    ASSERT_EQ(grid.width, expected.width);
    ASSERT_EQ(grid.height, expected.height);
    EXPECT_EQ(grid.paddedWidth, 130);
    EXPECT_EQ(firstDifference(grid, expected), "");
}

TEST(LoadPixelGrid, ReadsWhatWasWritten) {
    TempDir dir;
    const PixelGrid written = gridOf(5, 3, [](int32_t i, int32_t j) { return makeSample(i * 40, j * 50, 7); });
    PixelGrid grid;
    std::string reason;
    ASSERT_TRUE(loadPixelGrid(grid, dir.writeBitmap("p.bmp", written), reason)) << reason;
    EXPECT_EQ(grid.paddedWidth, 6);
    ASSERT_EQ(grid.samples.size(), written.samples.size());
    for (size_t k = 0; k < grid.samples.size(); ++k) {
        EXPECT_EQ(grid.samples[k].r, written.samples[k].r);
        EXPECT_EQ(grid.samples[k].g, written.samples[k].g);
        EXPECT_EQ(grid.samples[k].h, written.samples[k].h);
    }
}

TEST(LoadPixelGrid, BundledExampleHasTheDocumentedSize) {
    PixelGrid grid;
    std::string reason;
    ASSERT_TRUE(loadPixelGrid(grid, EXAMPLES_DIR "/hills.bmp", reason)) << reason;
    EXPECT_EQ(grid.width, 255);
    EXPECT_EQ(grid.height, 200);
    EXPECT_EQ(grid.paddedWidth, 258);
}

TEST(LoadPixelGrid, RefusalsSayWhy) {
    TempDir dir;
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {dir.path("absent.bmp"), "cannot open: No such file or directory"},
        {dir.path(""), "cannot read: Is a directory"},
        {dir.writeBytes("short.bmp", {'B', 'M', 0, 0}), "file too short for a bitmap header (4 bytes)"},
        // Formats none of the drivers reads name those that are read.
        {dir.writeBytes("scene.nc", {'C', 'D', 'F', 1, 0, 0, 0, 0}), kNotAFormatRead},
        {dir.writeBytes("notes.txt", std::vector<uint8_t>(64, 'w')), kNotAFormatRead},
    };
    for (const auto& c : cases) expectRefusal(c.path, c.reason);
}

TEST(LoadPixelGrid, RefusalOfACorpusFileSaysWhy) {
    if (!bmpCorpusFound()) return;
    expectRefusal(bmpCorpusFile("b/badwidth.bmp"), "negative width -127");
}

TEST(LoadPixelGrid, RefusesAHugeClaimWithoutAllocatingIt) {
    if (!bmpCorpusFound()) return;
    const std::string path = bmpCorpusFile("b/reallybig.bmp");
    PixelGrid grid;
    std::string reason;
    {
        // Room to read the file but not to try the grid: a load that tried
        // it would fail at once, for want of memory. AddressSanitizer's
        // allocator aborts rather than fail under such a limit, so there the
        // load goes without.
        std::optional<AddressSpaceLimit> limit;
#ifndef __SANITIZE_ADDRESS__
        limit.emplace(size_t{32} << 20);
#endif
        EXPECT_FALSE(loadPixelGrid(grid, path, reason));
    }
    EXPECT_NE(reason.find("3000000 x 2000000"), std::string::npos) << reason;
    EXPECT_EQ(reason,
              "picture of 3000000 x 2000000 pixels is larger than the limit of 134217728 pixels, 1048576 a side");
}

// What the process has read through system calls so far, in bytes.
uint64_t bytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string field;
    uint64_t value = 0;
    while (io >> field >> value)
        if (field == "rchar:") return value;
    ADD_FAILURE() << "no rchar in /proc/self/io";
    return 0;
}

std::string loadFailure(const std::string& path, LoadKind kind) {
    PixelGrid grid = solidGrid(1, 1, 9, 9, 9);
    std::string reason;
    EXPECT_FALSE(loadPixelGrid(grid, path, reason, kind)) << path;
    EXPECT_EQ(grid.at(0, 0).r, 9) << path;
    return reason;
}

// A FIFO whose writer, a thread of the test, sends bytes and then, when
// endless, repeats filler until the feed ends.
class FifoFeed {
public:
    FifoFeed(const std::string& path, std::vector<uint8_t> bytes, bool endless) {
        std::signal(SIGPIPE, SIG_IGN);
        if (mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
        // The writer's end opens at once only while a reader holds the FIFO.
        // A stand-in that never reads holds it for the feed's whole life, so
        // that however late the loader comes the writer has a reader and
        // what it wrote waits in the FIFO: a write with no reader would fail.
        standIn_ = open(path.c_str(), O_RDONLY | O_NONBLOCK);
        writer_ = open(path.c_str(), O_WRONLY);
        thread_ = std::thread([this, bytes = std::move(bytes), endless] {
            const std::vector<uint8_t> filler(1 << 16, 0x5A);
            bool open = send(bytes);
            while (open && endless) open = send(filler);
            close(writer_);
        });
    }
    // The loader is done with the FIFO by now; without the stand-in it has
    // no reader, and a writer waiting for room fails and ends.
    ~FifoFeed() {
        close(standIn_);
        thread_.join();
    }

private:
    bool send(const std::vector<uint8_t>& bytes) {
        for (size_t sent = 0; sent < bytes.size();) {
            const ssize_t count = write(writer_, bytes.data() + sent, bytes.size() - sent);
            if (count <= 0) return false;
            sent += static_cast<size_t>(count);
        }
        return true;
    }

    int standIn_ = -1;
    int writer_ = -1;
    std::thread thread_;
};

TEST(LoadPixelGrid, AReloadRefusesWhatIsNotARegularFileAtOnce) {
    TempDir dir;
    const std::string fifo = dir.path("fifo.bmp");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening the FIFO as a reader would wait for ever for a writer.
    EXPECT_EQ(loadFailure(fifo, LoadKind::Reload), "not a regular file (a FIFO)");
    EXPECT_EQ(loadFailure(dir.path(""), LoadKind::Reload), "not a regular file (a directory)");
    EXPECT_EQ(loadFailure("/dev/null", LoadKind::Reload), "not a regular file (a character device)");
    // At start-up a FIFO is read, and one without a writer is simply empty.
    EXPECT_NE(loadFailure(fifo, LoadKind::StartUp), "");
}

TEST(LoadPixelGrid, ADeviceIsRefusedWithoutReadingIt) {
    const uint64_t before = bytesReadSoFar();
    EXPECT_EQ(loadFailure("/dev/zero", LoadKind::StartUp), "not a regular file (a character device)");
    EXPECT_LT(bytesReadSoFar() - before, 4096u);
}

TEST(LoadPixelGrid, APipeIsReadNoFurtherThanItsHeaderSays) {
    TempDir dir;
    const PixelGrid written = gridOf(64, 64, [](int32_t i, int32_t j) { return makeSample(i, j, 7); });
    const std::vector<uint8_t> file = encodeBmp24(written);
    const std::string path = dir.path("pipe.bmp");
    const uint64_t before = bytesReadSoFar();
    {
        FifoFeed feed(path, file, true);
        PixelGrid grid;
        std::string reason;
        ASSERT_TRUE(loadPixelGrid(grid, path, reason)) << reason;
        EXPECT_EQ(grid.at(40, 30).r, 40);
        EXPECT_EQ(grid.at(40, 30).g, 30);
    }
    EXPECT_LT(bytesReadSoFar() - before, file.size() + 4096);
}

TEST(LoadPixelGrid, APipeThatIsNoBitmapIsReadNoFurtherThanTheStreamLimit) {
    TempDir dir;
    const std::string path = dir.path("endless");
    const uint64_t before = bytesReadSoFar();
    {
        FifoFeed feed(path, {'G', 'I', 'F'}, true);
        EXPECT_EQ(loadFailure(path, LoadKind::StartUp), "file too large (over 268435456 bytes)");
    }
    EXPECT_LT(bytesReadSoFar() - before, (uint64_t{256} << 20) + 4096);
}

TEST(LoadPixelGrid, AHugeSparseFileIsReadNoFurtherThanItsHeaderSays) {
    TempDir dir;
    const struct {
        int32_t width, height;
        std::string reason;  // empty: the picture loads
    } cases[] = {
        {16384, 16384, "picture of 16384 x 16384 pixels is larger than the limit of 134217728 pixels, 1048576 a side"},
        {8, 8, ""},
    };
    for (const auto& c : cases) {
        BitmapFields fields;
        fields.width = c.width;
        fields.height = c.height;
        const std::string path = dir.writeBytes("sparse.bmp", bitmapFile(fields));
        ASSERT_EQ(truncate(path.c_str(), off_t{768} << 20), 0);
        const uint64_t before = bytesReadSoFar();
        PixelGrid grid;
        std::string reason;
        EXPECT_EQ(loadPixelGrid(grid, path, reason), c.reason.empty()) << reason;
        EXPECT_EQ(reason, c.reason);
        EXPECT_LT(bytesReadSoFar() - before, 4096u) << c.width;
    }
}

// Run-length coded files are read no further than the longest an encoder
// writes: one run for each pixel, or literal runs of three, an end of line
// for each row and the end of the picture.
TEST(LoadPixelGrid, RunLengthCodedFilesAtTheirLongestAreReadToTheEnd) {
    // Wider than the head that the loader reads first.
    constexpr int32_t kWidth = 249, kHeight = 8;
    const auto value = [](int32_t i, int32_t j) { return static_cast<uint8_t>((7 * i + j) % 16); };
    const auto encoded = [&](unsigned bitCount, bool literal) {
        std::vector<uint8_t> data;
        for (int32_t i = 0; i < kHeight; ++i) {
            for (int32_t j = 0; j < kWidth; j += literal ? 3 : 1) {
                if (literal) {
                    data.insert(data.end(), {0, 3, value(i, j), value(i, j + 1), value(i, j + 2), 0});
                } else {
                    const uint8_t v = value(i, j);
                    data.insert(data.end(), {1, static_cast<uint8_t>(bitCount == 4 ? v << 4 | v : v)});
                }
            }
            data.insert(data.end(), {0, 0});
        }
        data.insert(data.end(), {0, 1});
        return data;
    };
    const struct {
        const char* name;
        unsigned bitCount;
        bool literal;
    } cases[] = {{"rle8 runs", 8, false}, {"rle4 runs", 4, false}, {"rle8 literals", 8, true}};
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BitmapFields fields;
        fields.bitCount = static_cast<uint16_t>(c.bitCount);
        fields.compression = c.bitCount == 8 ? 1 : 2;
        fields.width = kWidth;
        fields.height = kHeight;
        fields.colours = 16;
        for (uint8_t k = 0; k < 16; ++k) fields.tables.insert(fields.tables.end(), {k, k, k, 0});
        fields.pixels = encoded(c.bitCount, c.literal);
        const std::string path = dir.writeBytes("rle.bmp", bitmapFile(fields));
        PixelGrid grid;
        std::string reason;
        ASSERT_TRUE(loadPixelGrid(grid, path, reason, LoadKind::Reload)) << reason;
        for (int32_t i = 0; i < kHeight; ++i)
            for (int32_t j = 0; j < kWidth; ++j) EXPECT_EQ(grid.at(i, j).r, value(i, j)) << i << ", " << j;
    }
}

TEST(LoadPixelGrid, AReloadRefusesAFileShorterThanItsHeaderSays) {
    TempDir dir;
    const std::string path = dir.writeBitmap("p.bmp", solidGrid(8, 8, 10, 20, 30));
    PixelGrid grid;
    std::string reason;
    ASSERT_TRUE(loadPixelGrid(grid, path, reason, LoadKind::Reload)) << reason;
    // Cut inside row 3, as a writer that has not finished leaves it.
    ASSERT_EQ(truncate(path.c_str(), 54 + 3 * 24 + 5), 0);
    EXPECT_EQ(loadFailure(path, LoadKind::Reload), "shorter than its header says (still being written?)");
    // Loaded at start-up, the same file is a short file.
    ASSERT_TRUE(loadPixelGrid(grid, path, reason)) << reason;
    EXPECT_EQ(grid.at(2, 7).r, 10);
    EXPECT_EQ(grid.at(4, 0).r, 255);
}

TEST(LoadPixelGrid, AReloadTakesAFileThatEndsAtItsLastPixelWithoutThePad) {
    TempDir dir;
    // Five pixels a row: 15 bytes and one pad byte, two rows from byte 54.
    const struct {
        off_t length;
        bool loads;
    } cases[] = {{86, true}, {85, true}, {84, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string path = dir.writeBitmap("p.bmp", solidGrid(5, 2, 10, 20, 30));
        ASSERT_EQ(truncate(path.c_str(), c.length), 0);
        PixelGrid grid;
        std::string reason;
        EXPECT_EQ(loadPixelGrid(grid, path, reason, LoadKind::Reload), c.loads) << reason;
        if (c.loads) {
            EXPECT_EQ(grid.at(1, 4).r, 10);
        }
    }
}

// Grids and buffers that do not fit in memory are refused with a reason,
// the grid as it was. AddressSanitizer's allocator aborts instead of
// failing under a lowered limit, so there the test has nothing to check.
TEST(LoadPixelGrid, WhatDoesNotFitInMemoryIsRefusedAndTheGridStays) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer aborts where an allocation would fail";
#endif
    TempDir dir;
    RasterImage sparse;
    sparse.width = sparse.height = 8192;
    const std::string raster = writeRasterFile(dir, "sparse.tif", "GTiff", sparse,
                                               {"TILED=YES", "SPARSE_OK=TRUE", "BLOCKXSIZE=256", "BLOCKYSIZE=256"});
    // GDAL reads a raster file where it lies, with no copy; GIF's driver
    // still takes the whole file into memory.
    const std::string stream = dir.writeBytes("long.gif", {'G', 'I', 'F', '8', '9', 'a'});
    ASSERT_EQ(truncate(stream.c_str(), off_t{128} << 20), 0);
    // A compressed bitmap's pixels are read into memory before they are
    // decoded (uncompressed rows are read a chunk at a time).
    BitmapFields tall;
    tall.width = 8192;
    tall.height = 16384;
    tall.bitCount = 8;
    tall.compression = 1;
    const std::string bitmap = dir.writeBytes("tall.bmp", bitmapFile(tall));
    ASSERT_EQ(truncate(bitmap.c_str(), off_t{130} << 20), 0);
    const struct {
        std::string path, reason;
    } cases[] = {
        {dir.writeBytes("big.bmp", bareBitmap(8192, 8192, {})), "not enough memory for a picture of 8192 x 8192 pixels"},
        {raster, "not enough memory for a raster of 8192 x 8192 samples"},
        {stream, "DGifSlurp() failed for long.gif. Perhaps the gif file is corrupt?"},
        {bitmap, "not enough memory to read the file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string reason;
        {
            const AddressSpaceLimit limit(size_t{64} << 20);
            reason = loadFailure(c.path, LoadKind::StartUp);
        }
        EXPECT_EQ(reason, c.reason);
    }
}

TEST(LoadPixelGrid, AReloadRefusesAFileThatChangesWhileItIsRead) {
    TempDir dir;
    // A bitmap read into memory, and a raster that GDAL reads where it lies.
    const std::string paths[] = {
        dir.writeBitmap("p.bmp", solidGrid(1024, 1024, 10, 20, 30)),
        writeRasterFile(dir, "p.tif", "GTiff", rasterOfGrid(solidGrid(1024, 1024, 10, 20, 30))),
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        std::atomic<bool> appending{true};
        std::thread appender([&] {
            const int fd = open(path.c_str(), O_WRONLY | O_APPEND);
            while (appending && write(fd, "x", 1) == 1) {
            }
            close(fd);
        });
        // Each reload that catches an append between its first look at the
        // file and its last is refused; one that does not takes the whole
        // picture.
        int refusals = 0;
        for (int attempt = 0; attempt < 200 && refusals == 0; ++attempt) {
            PixelGrid grid;
            std::string reason;
            if (loadPixelGrid(grid, path, reason, LoadKind::Reload)) {
                EXPECT_EQ(grid.at(1023, 1023).g, 20);
            } else {
                EXPECT_EQ(reason, "changed while being read");
                ++refusals;
            }
        }
        appending = false;
        appender.join();
        EXPECT_EQ(refusals, 1);
        PixelGrid grid;
        std::string reason;
        EXPECT_TRUE(loadPixelGrid(grid, path, reason, LoadKind::Reload)) << reason;
    }
}

}  // namespace
