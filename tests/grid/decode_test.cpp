#include <gtest/gtest.h>

#include "grid/bmp_decode.h"
#include "support/fixtures.h"

namespace {

PixelGrid decodeOrFail(const std::vector<uint8_t>& bytes) {
    PixelGrid grid;
    std::string reason;
    EXPECT_TRUE(decodeBmp(bytes.data(), bytes.size(), grid, reason)) << reason;
    return grid;
}

std::string refusal(const std::vector<uint8_t>& bytes) {
    PixelGrid grid = solidGrid(1, 1, 9, 9, 9);
    std::string reason;
    EXPECT_FALSE(decodeBmp(bytes.data(), bytes.size(), grid, reason));
    // A refused file leaves the grid as it was.
    EXPECT_EQ(grid.width, 1);
    EXPECT_EQ(grid.at(0, 0).r, 9);
    return reason;
}

void expectSample(const Sample& s, int r, int g, int b, int h) {
    EXPECT_EQ(s.r, r);
    EXPECT_EQ(s.g, g);
    EXPECT_EQ(s.b, b);
    EXPECT_EQ(s.h, h);
}

// One stored row of width pixels, pixel j holding blue j, green 100 + j, red
// 200 + j, closed by pad bytes that must be skipped (they hold 0xEE).
std::vector<uint8_t> numberedRow(int32_t width) {
    std::vector<uint8_t> row;
    for (int32_t j = 0; j < width; ++j) row.insert(row.end(), {uint8_t(j), uint8_t(100 + j), uint8_t(200 + j)});
    row.insert(row.end(), width % 4, 0xEE);
    return row;
}

struct RowCase {
    int32_t width;
    int32_t paddedWidth;
};

class StoredRowTest : public testing::TestWithParam<RowCase> {};

TEST_P(StoredRowTest, PadsAreSkippedAndPaddedWidthAddsThem) {
    const RowCase c = GetParam();
    std::vector<uint8_t> rows = numberedRow(c.width);
    const std::vector<uint8_t> second = numberedRow(c.width);
    rows.insert(rows.end(), second.begin(), second.end());
    const PixelGrid grid = decodeOrFail(bareBitmap(c.width, 2, rows));
    EXPECT_EQ(grid.width, c.width);
    EXPECT_EQ(grid.height, 2);
    EXPECT_EQ(grid.paddedWidth, c.paddedWidth);
    for (int32_t i = 0; i < 2; ++i)
        for (int32_t j = 0; j < c.width; ++j) {
            SCOPED_TRACE(testing::Message() << "row " << i << " column " << j);
            expectSample(grid.at(i, j), 200 + j, 100 + j, j, (300 + 3 * j) / 3);
        }
}

INSTANTIATE_TEST_SUITE_P(Widths, StoredRowTest,
                         testing::Values(RowCase{1, 2}, RowCase{2, 4}, RowCase{3, 6}, RowCase{4, 4}, RowCase{5, 6},
                                         RowCase{7, 10}, RowCase{8, 8}));

struct PixelCase {
    const char* what;
    std::vector<uint8_t> stored;  // blue, green, red
    int r, g, b, h;
};

class PixelTest : public testing::TestWithParam<PixelCase> {};

TEST_P(PixelTest, ChannelsAndTruncatedMean) {
    const PixelCase& c = GetParam();
    std::vector<uint8_t> pixel = c.stored;
    pixel.push_back(0);  // the row's pad byte
    expectSample(decodeOrFail(bareBitmap(1, 1, pixel)).at(0, 0), c.r, c.g, c.b, c.h);
}

INSTANTIATE_TEST_SUITE_P(Pixels, PixelTest,
                         testing::Values(PixelCase{"white", {0xFF, 0xFF, 0xFF}, 255, 255, 255, 255},
                                         PixelCase{"blue first", {1, 2, 4}, 4, 2, 1, 2},
                                         PixelCase{"pure red", {0, 0, 0xFF}, 255, 0, 0, 85},
                                         PixelCase{"mean rounds down", {0, 1, 1}, 1, 1, 0, 0},
                                         PixelCase{"black", {0, 0, 0}, 0, 0, 0, 0}),
                         [](const auto& info) {
                             std::string name = info.param.what;
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });

TEST(DecodeBmp, RowZeroIsTheFirstStoredRow) {
    // Stored bottom row red, top row blue; no flipping.
    const std::vector<uint8_t> rows = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0};
    const PixelGrid grid = decodeOrFail(bareBitmap(2, 2, rows));
    expectSample(grid.at(0, 0), 255, 0, 0, 85);
    expectSample(grid.at(1, 1), 0, 0, 255, 85);
}

TEST(DecodeBmp, ZeroHeightGivesAnEmptyGrid) {
    const PixelGrid grid = decodeOrFail(bareBitmap(7, 0, {}));
    EXPECT_EQ(grid.height, 0);
    EXPECT_EQ(grid.paddedWidth, 10);
    EXPECT_TRUE(grid.samples.empty());
}

TEST(DecodeBmp, DataEndingAtAPixelBoundaryLeavesTheRestWhite) {
    // 3 x 3 picture whose data stops after the first pixel of row 1.
    std::vector<uint8_t> data = numberedRow(3);
    data.insert(data.end(), {10, 20, 30});
    const PixelGrid grid = decodeOrFail(bareBitmap(3, 3, data));
    expectSample(grid.at(0, 2), 202, 102, 2, 102);
    expectSample(grid.at(1, 0), 30, 20, 10, 20);
    for (auto [i, j] : {std::pair{1, 1}, {1, 2}, {2, 0}, {2, 2}}) expectSample(grid.at(i, j), 255, 255, 255, 255);
}

TEST(DecodeBmp, DataEndingAfterABlueByteKeepsThatBlue) {
    const PixelGrid grid = decodeOrFail(bareBitmap(2, 1, {1, 2, 3, 0}));
    expectSample(grid.at(0, 0), 3, 2, 1, 2);
    expectSample(grid.at(0, 1), 255, 255, 0, 170);
}

TEST(DecodeBmp, FileOfOnlyTheDimensionsIsAllWhite) {
    std::vector<uint8_t> bytes = bareBitmap(2, 2, {});
    bytes.resize(26);
    const PixelGrid grid = decodeOrFail(bytes);
    for (const Sample& s : grid.samples) expectSample(s, 255, 255, 255, 255);
}

TEST(DecodeBmp, RefusesWhatItCannotRead) {
    std::vector<uint8_t> cutShort = bareBitmap(1, 1, {});
    cutShort.resize(25);
    EXPECT_EQ(refusal(cutShort), "file too short for a bitmap header (25 bytes)");
    EXPECT_EQ(refusal({}), "file too short for a bitmap header (0 bytes)");
    EXPECT_EQ(refusal(bareBitmap(-4, 2, {})), "negative width -4");
    for (auto [w, h] : {std::pair{3000000, 2000000}, {kMaxGridSide + 1, 0}, {0, kMaxGridSide + 1},
                        {16384, 8193}, {INT32_MAX, INT32_MAX}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        EXPECT_NE(refusal(bareBitmap(w, h, {})).find("larger than the limit"), std::string::npos);
    }
}

TEST(DecodeBmp, AcceptsTheLargestPictures) {
    for (auto [w, h] : {std::pair{8192, 8192}, {16384, 8192}, {kMaxGridSide, 1}}) {
        const PixelGrid grid = decodeOrFail(bareBitmap(w, h, {}));
        EXPECT_EQ(grid.samples.size(), static_cast<size_t>(w) * h);
    }
}

}  // namespace
