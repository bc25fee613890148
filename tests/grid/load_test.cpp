#include <optional>

#include <gtest/gtest.h>

#include "grid/load_pixel_grid.h"
#include "grid/ppm_picture.h"
#include "support/address_space_limit.h"
#include "support/bmp_corpus.h"
#include "support/fixtures.h"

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

}  // namespace
