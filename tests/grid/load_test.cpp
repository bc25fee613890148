#include <optional>

#include <gtest/gtest.h>

#include "grid/load_pixel_grid.h"
#include "grid/ppm_picture.h"
#include "support/address_space_limit.h"
#include "support/fixtures.h"

namespace {

TEST(LoadPixelGrid, BaselineCorpusFileMatchesItsExpectedPicture) {
    PixelGrid grid;
    std::string reason;
    ASSERT_TRUE(loadPixelGrid(grid, BMPSUITE_DIR "/g/rgb24.bmp", reason)) << reason;
    const Ppm expected = readPpm(BMPSUITE_DIR "/expected/rgb24.ppm");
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
        {BMPSUITE_DIR "/b/badwidth.bmp", "negative width -127"},
    };
    for (const auto& c : cases) {
        PixelGrid grid;
        std::string reason;
        EXPECT_FALSE(loadPixelGrid(grid, c.path, reason)) << c.path;
        EXPECT_EQ(reason, c.reason) << c.path;
    }
}

TEST(LoadPixelGrid, RefusesAHugeClaimWithoutAllocatingIt) {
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
        EXPECT_FALSE(loadPixelGrid(grid, BMPSUITE_DIR "/b/reallybig.bmp", reason));
    }
    EXPECT_NE(reason.find("3000000 x 2000000"), std::string::npos) << reason;
    EXPECT_EQ(reason,
              "picture of 3000000 x 2000000 pixels is larger than the limit of 134217728 pixels, 1048576 a side");
}

}  // namespace
