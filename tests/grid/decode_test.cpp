/*
 * Checks the bitmap decoder on files built in memory, so that expected samples can be worked out
 * by hand. Bytes come from bareBitmap for plain 24-bit pictures, or from BitmapFields and
 * bitmapFile when the header, palette or masks matter; they mostly go through decodeOrFail or
 * refusal, and expectSample compares the result. Row 0 of a grid is the bottom row, and h is the
 * mean of red, green and blue, rounded down. Pixels the data does not reach are white, unless the
 * caller passes ShortData::Refuse.
 */
#include <array>
#include <climits>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "read/bmp_decode.h"
#include "read/little_endian.h"
#include "support/bitmap_builder.h"
#include "support/fixtures.h"

namespace {

// Passes no ShortData argument, so files with missing pixels are accepted here. A refusal is
// reported with its reason, and the caller still gets the grid.
PixelGrid decodeOrFail(const std::vector<uint8_t>& bytes) {
    PixelGrid grid;
    std::string reason;
    EXPECT_TRUE(decodeBmp(bytes.data(), bytes.size(), grid, reason)) << reason;
    return grid;
}

// A known one-pixel grid goes in, so a decoder that writes to it before all checks have passed
// shows up. The reason is returned for the caller to compare.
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
    for (int32_t j = 0; j < width; ++j)
        for (int channel : {0, 100, 200}) row.push_back(static_cast<uint8_t>(channel + j));
    // Rows fill up to a multiple of 4 bytes, which for 3-byte pixels takes width % 4 more: width 3
    // is 9 bytes plus 3, width 5 is 15 plus 1.
    row.insert(row.end(), width % 4, 0xEE);
    return row;
}

// Palette entries (blue, green, red, unused) of colours 0, 1, 2 ...
std::vector<uint8_t> paletteOf(std::initializer_list<std::array<uint8_t, 3>> rgbs) {
    // Callers write red, green, blue and the file stores them reversed; the fourth byte of each
    // entry stays 0.
    std::vector<uint8_t> bytes(4 * rgbs.size(), 0);
    size_t at = 0;
    for (const auto& rgb : rgbs) {
        bytes[at] = rgb[2];
        bytes[at + 1] = rgb[1];
        bytes[at + 2] = rgb[0];
        at += 4;
    }
    return bytes;
}

// The masks as they follow the header when compression is 3: red first, each 32 bits little-endian
// whatever the pixel size.
std::vector<uint8_t> masksOf(uint32_t red, uint32_t green, uint32_t blue) {
    std::vector<uint8_t> bytes(12);
    writeU32LE(bytes.data(), red);
    writeU32LE(bytes.data() + 4, green);
    writeU32LE(bytes.data() + 8, blue);
    return bytes;
}

// paddedWidth is the width plus the number of pad bytes, as if each were a pixel: 3 + 3 = 6, 5 + 1
// = 6, 4 + 0 = 4.
struct RowCase {
    int32_t width;
    int32_t paddedWidth;
};

void PrintTo(const RowCase& c, std::ostream* out) { *out << "width " << c.width << ", padded " << c.paddedWidth; }

class StoredRowTest : public testing::TestWithParam<RowCase> {};

TEST_P(StoredRowTest, PadsAreSkippedAndPaddedWidthAddsThem) {
    const RowCase c = GetParam();
    std::vector<uint8_t> rows = numberedRow(c.width);
    // The second row is what reveals a pad that was not skipped: its samples would be shifted by
    // the 0xEE bytes.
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
                                         RowCase{7, 10}, RowCase{8, 8}),
                         [](const auto& info) { return "width_" + std::to_string(info.param.width); });

struct PixelCase {
    const char* what;
    std::vector<uint8_t> stored;  // blue, green, red
    int r, g, b, h;
};

void PrintTo(const PixelCase& c, std::ostream* out) { *out << c.what; }

class PixelTest : public testing::TestWithParam<PixelCase> {};

// The mean drops its fraction: channels 1, 1, 0 give 2 / 3 = 0, and 4, 2, 1 give 7 / 3 = 2.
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
                             // googletest wants letters, digits and underscores in test names, so
                             // the blanks are replaced.
                             std::string name = info.param.what;
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });

TEST(DecodeBmp, RowZeroOfABottomUpFileIsTheFirstStoredRow) {
    // Stored bottom row red, top row blue; no flipping.
    const std::vector<uint8_t> rows = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0};
    // A row is 6 bytes of pixels and 2 of padding, so the 255 at byte 8 is the blue of the second
    // row.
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
    // Row 0 has all its 12 bytes and these three are one pixel of row 1; the other five pixels
    // have no data.
    data.insert(data.end(), {10, 20, 30});
    const PixelGrid grid = decodeOrFail(bareBitmap(3, 3, data));
    expectSample(grid.at(0, 2), 202, 102, 2, 102);
    expectSample(grid.at(1, 0), 30, 20, 10, 20);
    for (auto [i, j] : {std::pair{1, 1}, {1, 2}, {2, 0}, {2, 2}}) expectSample(grid.at(i, j), 255, 255, 255, 255);
}

TEST(DecodeBmp, DataEndingAfterABlueByteKeepsThatBlue) {
    // The fourth byte is the blue of the second pixel. Its missing green and red read 255, so h is
    // (255 + 255 + 0) / 3 = 170; with green 50 and blue 40 present it is 345 / 3 = 115.
    const PixelGrid grid = decodeOrFail(bareBitmap(2, 1, {1, 2, 3, 0}));
    expectSample(grid.at(0, 0), 3, 2, 1, 2);
    expectSample(grid.at(0, 1), 255, 255, 0, 170);
    // After its blue and green bytes, only red is missing.
    const PixelGrid twoBytes = decodeOrFail(bareBitmap(2, 1, {1, 2, 3, 40, 50}));
    expectSample(twoBytes.at(0, 1), 255, 50, 40, 115);
}

TEST(DecodeBmp, FileOfOnlyTheDimensionsIsAllWhite) {
    std::vector<uint8_t> bytes = bareBitmap(2, 2, {});
    // 26 bytes end right after width and height, so the decoder must do without a bit count. One
    // byte less is refused, as the next test shows.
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
    // A side one too long is refused even when the picture has no area, and 16384 x 8193 is one
    // row past the pixel limit. The product of the last pair does not fit 32 bits.
    for (auto [w, h] : {std::pair{3000000, 2000000}, {kMaxGridSide + 1, 0}, {0, kMaxGridSide + 1},
                        {16384, 8193}, {INT32_MAX, INT32_MAX}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        EXPECT_NE(refusal(bareBitmap(w, h, {})).find("larger than the limit"), std::string::npos);
    }
}

TEST(DecodeBmp, TopDownRowsAreFlippedSoRowZeroIsTheBottom) {
    BitmapFields fields;
    fields.width = 1;
    fields.height = -3;
    fields.pixels = {1, 1, 1, 0, 2, 2, 2, 0, 3, 3, 3, 0};  // top row first
    const PixelGrid grid = decodeOrFail(bitmapFile(fields));
    ASSERT_EQ(grid.height, 3);
    expectSample(grid.at(0, 0), 3, 3, 3, 3);
    expectSample(grid.at(2, 0), 1, 1, 1, 1);
}

TEST(DecodeBmp, PixelsStartWhereTheDataOffsetSays) {
    BitmapFields fields;
    fields.tables = {9, 9, 9, 9, 9, 9};
    // The headers take 14 + 40 = 54 bytes, so offset 60 jumps over the six 9s that follow them.
    fields.dataOffset = 60;
    fields.pixels = {1, 2, 3, 0};
    expectSample(decodeOrFail(bitmapFile(fields)).at(0, 0), 3, 2, 1, 2);
}

TEST(DecodeBmp, ColourCountOfAPictureWithoutPaletteValuesIsNotRequired) {
    // The 24-bit picture declares 1000 colours it does not store; its data
    // offset says where the pixels are.
    BitmapFields fields;
    // With 8-bit pixels the same count is refused, as the palette would then be needed and run
    // past the end of the file.
    fields.colours = 1000;
    fields.dataOffset = 54;
    fields.pixels = {1, 2, 3, 0};
    expectSample(decodeOrFail(bitmapFile(fields)).at(0, 0), 3, 2, 1, 2);
}

TEST(DecodeBmp, PaletteValuesItDoesNotDefineAndPixelsPastTheEndAreWhite) {
    BitmapFields fields;
    fields.bitCount = 8;
    fields.width = 4;
    fields.height = 2;
    fields.colours = 2;
    fields.tables = paletteOf({{10, 20, 30}, {40, 50, 60}});
    // Values 0 and 1 have palette entries, 7 has none. Four 8-bit pixels fill a row without
    // padding, so the last two bytes begin row 1.
    fields.pixels = {1, 0, 7, 1, 0, 1};  // the file ends inside the second row
    const PixelGrid grid = decodeOrFail(bitmapFile(fields));
    expectSample(grid.at(0, 0), 40, 50, 60, 50);
    expectSample(grid.at(0, 1), 10, 20, 30, 20);
    expectSample(grid.at(0, 2), 255, 255, 255, 255);
    expectSample(grid.at(1, 1), 40, 50, 60, 50);
    expectSample(grid.at(1, 2), 255, 255, 255, 255);
    expectSample(grid.at(1, 3), 255, 255, 255, 255);
}

TEST(DecodeBmp, APaletteStoredShorterThanDeclaredEndsWhereThePixelsStart) {
    // Four colours declared, three stored, the pixels right after them.
    BitmapFields fields;
    fields.bitCount = 8;
    fields.width = 4;
    fields.colours = 4;
    fields.tables = paletteOf({{10, 20, 30}, {40, 50, 60}, {70, 80, 90}});
    // The offset falls where the fourth entry would begin. Reading that entry would take the pixel
    // bytes 1, 0, 2, 3 for a colour; value 3 has to be white instead.
    fields.dataOffset = 14 + 40 + 3 * 4;
    fields.pixels = {1, 0, 2, 3};
    const PixelGrid grid = decodeOrFail(bitmapFile(fields));
    expectSample(grid.at(0, 0), 40, 50, 60, 50);
    expectSample(grid.at(0, 1), 10, 20, 30, 20);
    expectSample(grid.at(0, 2), 70, 80, 90, 80);
    expectSample(grid.at(0, 3), 255, 255, 255, 255);
}

TEST(DecodeBmp, SixteenBitChannelsExpandWithRounding) {
    BitmapFields fields;
    fields.bitCount = 16;
    fields.width = 2;
    // 5-5-5: red 31, green 16, blue 1; then red 0, green 1, blue 30.
    fields.pixels = {0x01, 0x7E, 0x3E, 0x00};
    // The stored words are 0x7E01 and 0x003E. Green 16 of 31 is 131.6, rounded to 132, and blue 1
    // is 8.2, rounded to 8; h comes from the rounded channels, 395 / 3 = 131.
    const PixelGrid grid = decodeOrFail(bitmapFile(fields));
    expectSample(grid.at(0, 0), 255, 132, 8, 131);
    expectSample(grid.at(0, 1), 0, 8, 247, 85);
    fields.compression = 3;  // bit fields: 5-6-5
    fields.tables = masksOf(0xF800, 0x07E0, 0x001F);
    fields.pixels = {0x3F, 0xF8, 0x00, 0x00};  // red 31, green 1, blue 31
    expectSample(decodeOrFail(bitmapFile(fields)).at(0, 0), 255, 4, 255, 171);
}

// Channels from one bit to the whole 32-bit pixel scale onto 0..255 to the
// nearest, halves up; the values below sit on either side of a half.
TEST(DecodeBmp, ChannelsOfEveryWidthScaleToTheNearestLevel) {
    // When the mask covers the whole pixel, the value times 255 does not fit 32 bits, and a float
    // could not tell 127.50000003 from 127.49999997.
    const struct {
        uint16_t bitCount;
        uint32_t mask;  // of red; green and blue are absent and read 0
        uint32_t value;
        uint8_t level;
    } cases[] = {
        {16, 0x8000, 0x8000, 255},      // one bit
        {16, 0x8000, 0, 0},
        {16, 0x7C00, 16 << 10, 132},    // five bits: 131.6
        {32, 0x3FF00000, 2u << 20, 0},  // ten bits: 0.4985
        {32, 0x3FF00000, 3u << 20, 1},  // 0.748
        {32, 0x3FF00000, 1023u << 20, 255},
        {32, 0x00FF0000, 0x7F0000, 127},  // eight bits, as they are
        {32, 0xFFFFFFFF, 0x80000000, 128},  // the whole pixel: 127.50000003
        {32, 0xFFFFFFFF, 0x7FFFFFFF, 127},  // 127.49999997
        {32, 0xFFFFFFFF, 0xFFFFFFFF, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "mask 0x" << c.mask << ", value 0x" << c.value);
        BitmapFields fields;
        fields.bitCount = c.bitCount;
        fields.compression = 3;
        fields.tables = masksOf(c.mask, 0, 0);
        fields.pixels.resize(4);
        // A row is 4 bytes at either depth: a 16-bit pixel takes the low two, and the zero high
        // half is its padding.
        writeU32LE(fields.pixels.data(), c.value);
        const Sample s = decodeOrFail(bitmapFile(fields)).at(0, 0);
        EXPECT_EQ(s.r, c.level);
        // A channel without a mask reads 0, unlike missing pixel data, which reads 255.
        EXPECT_EQ(s.g, 0);
        EXPECT_EQ(s.b, 0);
    }
}

TEST(DecodeBmp, RleSkippedAndUnreachedPixelsAreWhite) {
    BitmapFields fields;
    fields.bitCount = 8;
    fields.compression = 1;
    fields.width = 4;
    fields.height = 3;
    fields.colours = 2;
    fields.tables = paletteOf({{0, 0, 0}, {100, 100, 100}});
    // The last two pixels of the run are dropped, not carried into row 1. End of line goes to row
    // 1 column 0 and the move to row 2 column 2, where two of the three literals fit before the
    // right edge. What was passed over, such as row 2 column 0, stays white.
    fields.pixels = {
        6, 1,        // a run of 6, cut at the right edge
        0, 0,        // end of line
        0, 2, 2, 1,  // move 2 right and 1 up: row 1 is skipped
        0, 3, 0, 1, 0, 0,  // literal 0 1 0, padded to a whole word
        // the data ends before an end-of-bitmap mark
    };
    const PixelGrid grid = decodeOrFail(bitmapFile(fields));
    for (int32_t j = 0; j < 4; ++j) expectSample(grid.at(0, j), 100, 100, 100, 100);
    for (int32_t j = 0; j < 4; ++j) expectSample(grid.at(1, j), 255, 255, 255, 255);
    expectSample(grid.at(2, 0), 255, 255, 255, 255);
    expectSample(grid.at(2, 2), 0, 0, 0, 0);
    expectSample(grid.at(2, 3), 100, 100, 100, 100);
}

TEST(DecodeBmp, RefusesLayoutsItDoesNotRead) {
    // Starts from a readable file of 54 header bytes and one padded pixel, so a reason can be
    // traced to what the case changed.
    const auto with = [](auto change) {
        BitmapFields fields;
        fields.pixels = {0, 0, 0, 0};
        change(fields);
        return bitmapFile(fields);
    };
    std::vector<uint8_t> cutHeader = with([](BitmapFields& f) { f.headerSize = 108; });
    cutHeader.resize(100);
    // INT32_MIN has no positive counterpart in 32 bits, so that height has to be negated in a
    // wider type to be reported as 2147483648.
    const struct {
        std::vector<uint8_t> file;
        std::string reason;
    } cases[] = {
        {with([](BitmapFields& f) { f.signature = "PK"; }), "not a bitmap file (it starts with bytes 50 4B)"},
        {with([](BitmapFields& f) { f.headerSize = 41; }), "unsupported header size 41"},
        {cutHeader, "file ends inside its 108-byte header"},
        {with([](BitmapFields& f) { f.planes = 2; }), "2 colour planes (only 1 is read)"},
        {with([](BitmapFields& f) { f.bitCount = 3; }), "unsupported bit depth 3"},
        {with([](BitmapFields& f) { f.bitCount = 64; }), "64-bit pixels are not read"},
        {with([](BitmapFields& f) { f.compression = 1; }), "RLE8 compression needs 8-bit pixels, not 24"},
        {with([](BitmapFields& f) { f.compression = 3; }), "bit fields need 16- or 32-bit pixels, not 24"},
        {with([](BitmapFields& f) { f.compression = 4; }), "embedded JPEG pictures are not read"},
        {with([](BitmapFields& f) { f.compression = 5; }), "embedded PNG pictures are not read"},
        {with([](BitmapFields& f) { f.compression = 9; }), "unknown compression 9"},
        {with([](BitmapFields& f) { f.height = INT32_MIN; }),
         "picture of 1 x 2147483648 pixels is larger than the limit of 134217728 pixels, 1048576 a side"},
        {with([](BitmapFields& f) {
             f.bitCount = 8;
             f.compression = 1;
             f.height = -1;
         }),
         "a compressed picture cannot be stored top-down"},
        {with([](BitmapFields& f) {
             f.bitCount = 16;
             f.compression = 3;
             // 0x10001 has bit 16, outside a 16-bit pixel, and is also two separate runs; the
             // width is what gets reported.
             f.tables = masksOf(0x7C00, 0x03E0, 0x10001);
         }),
         "colour mask 0x10001 is wider than the 16-bit pixels"},
        {with([](BitmapFields& f) {
             f.bitCount = 32;
             f.compression = 3;
             // Bits 4 to 7 and 12 to 15 are set with a gap between them, so no single shift would
             // give the channel's value.
             f.tables = masksOf(0xFF0000, 0xF0F0, 0xFF);
         }),
         "colour mask 0xF0F0 is not one run of bits"},
        {with([](BitmapFields& f) {
             f.bitCount = 32;
             f.compression = 3;
             // With tables and pixels gone, the file ends at byte 54, where the 12 bytes of masks
             // would begin.
             f.tables.clear();
             f.pixels.clear();
         }),
         "file ends inside its colour masks"},
        {with([](BitmapFields& f) {
             f.bitCount = 8;
             f.colours = 1000;
         }),
         "palette of 1000 colours is larger than the file"},
        {with([](BitmapFields& f) { f.dataOffset = 100; }), "pixel data offset 100 is past the end of the file (58 bytes)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        EXPECT_EQ(refusal(c.file), c.reason);
    }
}

TEST(DecodeBmp, AcceptsTheLargestPictures) {
    // 16384 x 8192 is exactly 134217728 pixels, so both limits are inclusive. No pixel data is
    // stored, which keeps the files small.
    for (auto [w, h] : {std::pair{8192, 8192}, {16384, 8192}, {kMaxGridSide, 1}}) {
        const PixelGrid grid = decodeOrFail(bareBitmap(w, h, {}));
        EXPECT_EQ(grid.samples.size(), static_cast<size_t>(w) * h);
    }
}

TEST(DecodeBmp, DataShorterThanTheHeaderSaysIsRefusedWhenAsked) {
    const auto rle = [](std::vector<uint8_t> data) {
        BitmapFields fields;
        fields.bitCount = 8;
        fields.compression = 1;
        fields.width = 4;
        fields.height = 2;
        fields.colours = 1;
        fields.tables = paletteOf({{10, 20, 30}});
        fields.pixels = std::move(data);
        return bitmapFile(fields);
    };
    std::vector<uint8_t> rowsWithoutLastPad = bareBitmap(3, 2, numberedRow(3));
    const std::vector<uint8_t> secondRow = numberedRow(3);
    // The last row lacks its 3 pad bytes but no pixel data, so it counts as whole; one byte less
    // takes the red of the last pixel.
    rowsWithoutLastPad.insert(rowsWithoutLastPad.end(), secondRow.begin(), secondRow.end() - 3);
    std::vector<uint8_t> cutInLastPixel = rowsWithoutLastPad;
    cutInLastPixel.pop_back();
    // An end mark makes RLE data whole even though row 1 was never written; without one, both rows
    // must be filled. In the last case 0, 4 announces four literal values and two follow.
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        bool whole;
    } cases[] = {
        {"rows without the last pad bytes", rowsWithoutLastPad, true},
        {"rows cut inside the last pixel", cutInLastPixel, false},
        {"headers alone", bareBitmap(2, 2, {}), false},
        {"no rows at all", bareBitmap(5, 0, {}), true},
        {"RLE with its end mark", rle({4, 0, 0, 1}), true},
        {"RLE ending with its last row", rle({4, 0, 0, 0, 4, 0, 0, 0}), true},
        {"RLE stopping inside a row", rle({4, 0, 0, 0, 2, 0}), false},
        {"RLE cut inside a literal run", rle({4, 0, 0, 0, 0, 4, 0, 0}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same bytes must decode when short data is allowed, so a refusal below comes from
        // ShortData::Refuse alone.
        decodeOrFail(c.file);
        PixelGrid grid;
        std::string reason;
        EXPECT_EQ(decodeBmp(c.file.data(), c.file.size(), grid, reason, ShortData::Refuse), c.whole) << reason;
        EXPECT_EQ(reason, c.whole ? "" : "shorter than its header says (still being written?)");
    }
}

}  // namespace
