// Rasters written through GDAL's own drivers, read back by the loader.
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "read/load_pixel_grid.h"
#include "files/load_progress.h"
#include "support/bitmap_builder.h"
#include "support/bomb_files.h"
#include "support/fixtures.h"
#include "support/raster_files.h"

namespace {

using Type = RasterImage::Type;

// A failed load is recorded but does not stop the test, since a function that returns a value
// cannot use ASSERT. The caller then gets the grid as loadPixelGrid left it, so tests check sizes
// before they index.
PixelGrid loadOrFail(const std::string& path, GridReduction* reduction = nullptr) {
    PixelGrid grid;
    GridReduction ignored;
    std::string reason;
    EXPECT_TRUE(loadPixelGrid(grid, path, reduction ? *reduction : ignored, reason)) << path << ": " << reason;
    return grid;
}

// Values given as rows from the top, as raster files store them.
using Rows = std::vector<std::vector<double>>;

// The rows are copied into the image's value function, which may therefore outlive the argument.
// The first row sets the width, so rows must not be empty.
RasterImage sliceOfRows(const Rows& rows, Type type) {
    return bandOf(static_cast<int32_t>(rows[0].size()), static_cast<int32_t>(rows.size()), type,
                  [rows](int32_t i, int32_t j) { return rows[i][j]; });
}

// Expects grid's fine heights to be expected (rows from the top, NaN for no
// data) and each sample to be the grey of its rounded height.
void expectHeights(const PixelGrid& grid, const Rows& expected) {
    // The size checks are ASSERTs because the loops below index by these sizes. They leave only
    // this helper, not the test that called it.
    ASSERT_EQ(grid.height, static_cast<int32_t>(expected.size()));
    ASSERT_EQ(grid.width, static_cast<int32_t>(expected[0].size()));
    ASSERT_EQ(grid.fineHeights.size(), grid.samples.size());
    EXPECT_EQ(grid.paddedWidth, paddedWidthOf(grid.width));
    for (int32_t i = 0; i < grid.height; ++i)
        for (int32_t j = 0; j < grid.width; ++j) {
            SCOPED_TRACE(testing::Message() << "grid row " << i << " column " << j);
            // Expected rows count from the top and grid rows from the bottom, so with two rows
            // grid row 0 is compared with expected[1].
            const double want = expected[grid.height - 1 - i][j];
            const double got = grid.heightAt(i, j);
            const Sample& s = grid.at(i, j);
            if (std::isnan(want)) {
                EXPECT_TRUE(std::isnan(got)) << got;
                continue;
            }
            EXPECT_NEAR(got, want, 1e-4);
            // The level is worked out from the wanted height, not the loaded one, so a tiny error
            // in the latter cannot tip a half the other way. 127.5 must give 128.
            const auto level = static_cast<int>(std::lround(want));
            EXPECT_EQ(s.r, level);
            EXPECT_EQ(s.g, level);
            EXPECT_EQ(s.b, level);
            EXPECT_EQ(s.h, level);
        }
}

constexpr double kNaN = std::nan("");

// values are the numbers written to the file, and heights what the loader should make of them on a
// scale of 0 to 255. Both list their rows from the top.
struct ElevationCase {
    std::string name, driver;
    Type type;
    Rows values;
    std::optional<double> noData;
    Rows heights;
};

TEST(Raster, ElevationValuesMapOntoTheHeightScaleLowestToHighest) {
    // A height is (value - lowest) / (highest - lowest) x 255, with no-data values kept out of the
    // range. In int16.tif the range is 100 to 500, so 300 gives 200 / 400 x 255 = 127.5. NaN
    // counts as no data even when the file declares none. In flat.tif the range is zero and cannot
    // be divided by, and each point gets 255.
    const ElevationCase cases[] = {
        {"int16.tif", "GTiff", Type::Int16, {{100, -32768, 300}, {200, 500, 100}}, -32768,
         {{0, kNaN, 127.5}, {63.75, 255, 0}}},
        {"negative.tif", "GTiff", Type::Float32, {{-10, -2.5, 0.5}, {kNaN, 10, -10}}, std::nullopt,
         {{0, 95.625, 133.875}, {kNaN, 255, 0}}},
        {"ramp16.png", "PNG", Type::UInt16, {{0, 1, 2, 65535}}, std::nullopt,
         {{0, 255.0 / 65535, 510.0 / 65535, 255}}},
        {"grid.asc", "AAIGrid", Type::Int32, {{-5, 0, 5}, {-9999, 15, 10}}, -9999,
         {{0, 63.75, 127.5}, {kNaN, 255, 191.25}}},
        {"float64.tif", "GTiff", Type::Float64, {{1e6, 1e6 + 1}, {1e6 + 3, 1e6 + 4}}, std::nullopt,
         {{0, 63.75}, {191.25, 255}}},
        {"flat.tif", "GTiff", Type::UInt16, {{7, 7}, {7, 7}}, std::nullopt, {{255, 255}, {255, 255}}},
        {"nothing.tif", "GTiff", Type::Int16, {{-1, -1}}, -1, {{kNaN, kNaN}}},
        // The no-data value as some tools write it for the lowest float:
        // rounded to twelve digits, just past the floats.
        {"rounded.tif", "GTiff", Type::Float32, {{-FLT_MAX, 1}, {2, 3}}, -3.40282346639e+38, {{kNaN, 0}, {127.5, 255}}},
    };
    TempDir dir;
    for (const ElevationCase& c : cases) {
        SCOPED_TRACE(c.name);
        RasterImage image = sliceOfRows(c.values, c.type);
        image.noData = c.noData;
        expectHeights(loadOrFail(writeRasterFile(dir, c.name, c.driver, image)), c.heights);
    }
}

TEST(Raster, TheFirstOfSeveralWideBandsGivesTheHeights) {
    TempDir dir;
    RasterImage image = sliceOfRows({{10, 20}, {30, 40}}, Type::UInt16);
    image.bands = 3;
    // Band 0 repeats the rows above, 10 to 40, which map to 0, 85, 170 and 255. The other bands
    // hold 999 and 998, which would stretch the range and squeeze these heights if they were taken
    // in.
    image.value = [](int band, int32_t i, int32_t j) { return band == 0 ? 10 + 20 * i + 10 * j : 1000 - band; };
    expectHeights(loadOrFail(writeRasterFile(dir, "rgb16.tif", "GTiff", image)), {{0, 85}, {170, 255}});
}

TEST(Raster, ASixteenBitRampKeepsMoreThan256Heights) {
    TempDir dir;
    const PixelGrid grid = loadOrFail(writeRasterFile(
        dir, "ramp.png", "PNG", bandOf(4000, 2, Type::UInt16, [](int32_t, int32_t j) { return j * 16; })));
    std::set<float> heights(grid.fineHeights.begin(), grid.fineHeights.end());
    // Both rows hold the same 4000 values, 16 apart, so the set has one height for each column. A
    // reader that went through 8 bits could keep 256 at most.
    EXPECT_EQ(heights.size(), 4000u);
    EXPECT_EQ(grid.heightAt(0, 3999), 255);
}

TEST(Raster, SrtmTileOpensByItsName) {
    TempDir dir;
    // The image declares no no-data value, so -32768 has to be known as a hole from the format. It
    // sits at the exact middle, which stays at 600, 600 when the rows are turned over.
    RasterImage image = bandOf(1201, 1201, Type::Int16, [](int32_t i, int32_t j) {
        return i == 600 && j == 600 ? -32768 : 1000 + i - j;
    });
    // The origin is the outer corner of the top left pixel, while SRTM samples lie on the degree
    // lines themselves. The corner is therefore half a step west of 6 degrees and half a step
    // north of 46, and the row step is negative because rows run south.
    image.geoTransform = std::array<double, 6>{6 - 0.5 / 1200, 1.0 / 1200, 0, 46 + 0.5 / 1200, 0, -1.0 / 1200};
    const PixelGrid grid = loadOrFail(writeRasterFile(dir, "N45E006.hgt", "SRTMHGT", image));
    ASSERT_EQ(grid.width, 1201);
    ASSERT_EQ(grid.height, 1201);
    EXPECT_EQ(grid.paddedWidth, 1202);
    // From 1000 - 1200 at the top right to 1000 + 1200 at the bottom left.
    EXPECT_NEAR(grid.heightAt(0, 0), 255, 1e-4);
    EXPECT_NEAR(grid.heightAt(1200, 1200), 0, 1e-4);
    EXPECT_NEAR(grid.heightAt(1200, 0), 127.5, 1e-4);
    // Grid row 0 is image row 1200, so this value is 1000 + 1200 - 1199 = 1001, which lies 1201
    // above the lowest, -200, in a range of 2400.
    EXPECT_NEAR(grid.heightAt(0, 1199), 255.0 * 1201 / 2400, 1e-4);
    EXPECT_TRUE(std::isnan(grid.heightAt(600, 600)));
}

// Colours that differ in every channel from pixel to pixel and row to row.
PixelGrid colourfulGrid(int32_t width, int32_t height) {
    // At 7 x 5, the largest size used here, red reaches 187, green 203 and blue falls to 55, so no
    // channel leaves its byte.
    return gridOf(width, height,
                  [](int32_t i, int32_t j) { return makeSample(30 * j + 7, 50 * i + 3, 255 - 20 * (i + j)); });
}

// For pictures only: got may have no fine heights. The comparison stops at the first sample that
// differs, so a wrong load gives one message and not one for each sample.
void expectSameGrid(const PixelGrid& got, const PixelGrid& want) {
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    EXPECT_EQ(got.paddedWidth, want.paddedWidth);
    EXPECT_TRUE(got.fineHeights.empty());
    ASSERT_EQ(got.samples.size(), want.samples.size());
    for (size_t k = 0; k < got.samples.size(); ++k) {
        const Sample &a = got.samples[k], &b = want.samples[k];
        ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b && a.h == b.h) << "sample " << k;
    }
}

TEST(Raster, ColourPicturesGiveTheSamplesOfTheBitmapOfTheSamePixels) {
    TempDir dir;
    const PixelGrid pixels = colourfulGrid(7, 5);
    // The bitmap as loaded is the reference, so the other formats are held to what the bitmap
    // reader gives, padding and heights included.
    const PixelGrid bitmap = loadOrFail(dir.writeBitmap("p.bmp", pixels));
    RasterImage rgba = rasterOfGrid(pixels);
    rgba.bands = 4;
    // The colour function is copied out first because the new one calls it for bands 0 to 2.
    // Calling rgba.value from inside its own replacement would never end.
    const auto colour = rgba.value;
    // Alpha runs from 0 to 102 across the row, so blending or premultiplying by it would change
    // the colours and fail the comparison.
    rgba.value = [colour](int band, int32_t i, int32_t j) { return band == 3 ? 17 * j : colour(band, i, j); };
    expectSameGrid(loadOrFail(writeRasterFile(dir, "p.png", "PNG", rasterOfGrid(pixels))), bitmap);
    expectSameGrid(loadOrFail(writeRasterFile(dir, "rgba.png", "PNG", rgba)), bitmap);
    expectSameGrid(loadOrFail(writeRasterFile(dir, "p.tif", "GTiff", rasterOfGrid(pixels))), bitmap);
}

TEST(Raster, PalettesAndGreyBandsGiveTheirColours) {
    TempDir dir;
    const std::vector<Sample> palette = {makeSample(255, 0, 0), makeSample(10, 200, 30), makeSample(1, 2, 250)};
    RasterImage indexed = bandOf(5, 3, Type::Byte, [](int32_t i, int32_t j) { return (i + j) % 3; });
    indexed.palette = palette;
    // Image row i of three is grid row 2 - i, hence 2 - i + j where the image has i + j. The grey
    // picture below turns its rows over in the same way.
    const PixelGrid expectedIndexed = gridOf(5, 3, [&](int32_t i, int32_t j) { return palette[(2 - i + j) % 3]; });
    const RasterImage grey = bandOf(5, 3, Type::Byte, [](int32_t i, int32_t j) { return 40 * i + j; });
    const PixelGrid expectedGrey = gridOf(5, 3, [](int32_t i, int32_t j) {
        const auto v = static_cast<uint8_t>(40 * (2 - i) + j);
        return makeSample(v, v, v);
    });
    RasterImage greyAlpha = grey;
    greyAlpha.bands = 2;
    greyAlpha.value = [](int band, int32_t i, int32_t j) { return band == 0 ? 40 * i + j : 255; };
    expectSameGrid(loadOrFail(writeRasterFile(dir, "indexed.png", "PNG", indexed)), expectedIndexed);
    expectSameGrid(loadOrFail(writeRasterFile(dir, "indexed.gif", "GIF", indexed)), expectedIndexed);
    expectSameGrid(loadOrFail(writeRasterFile(dir, "grey.png", "PNG", grey)), expectedGrey);
    expectSameGrid(loadOrFail(writeRasterFile(dir, "greyalpha.png", "PNG", greyAlpha)), expectedGrey);
}

TEST(Raster, JpegColoursComeCloseAndGreyStaysGrey) {
    TempDir dir;
    const PixelGrid colours = solidGrid(40, 24, 200, 40, 40);
    const PixelGrid colour = loadOrFail(writeRasterFile(dir, "c.jpg", "JPEG", rasterOfGrid(colours)));
    const PixelGrid grey = loadOrFail(
        writeRasterFile(dir, "g.jpg", "JPEG", bandOf(40, 24, Type::Byte, [](int32_t, int32_t) { return 90; })));
    for (const PixelGrid* grid : {&colour, &grey}) {
        EXPECT_EQ(grid->width, 40);
        EXPECT_EQ(grid->height, 24);
        EXPECT_EQ(grid->paddedWidth, 40);
        EXPECT_TRUE(grid->fineHeights.empty());
    }
    // JPEG loses detail, so colours only have to come close. The height is still exact, because it
    // must follow from the decoded colours and not from the ones written.
    for (const Sample& s : colour.samples) {
        ASSERT_NEAR(s.r, 200, 6);
        ASSERT_NEAR(s.g, 40, 6);
        ASSERT_NEAR(s.b, 40, 6);
        ASSERT_EQ(s.h, (s.r + s.g + s.b) / 3);
    }
    for (const Sample& s : grey.samples) {
        ASSERT_NEAR(s.r, 90, 3);
        // However far the grey is off, the three channels have to be off by the same amount, or
        // the picture would gain a tint.
        ASSERT_TRUE(s.g == s.r && s.b == s.r && s.h == s.r);
    }
}

// Lists the names directly in dir, without looking into folders below it.
std::set<std::string> filesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

TEST(Raster, OpeningWritesNothingBesideTheFile) {
    TempDir dir;
    RasterImage image = sliceOfRows({{1, 2}, {3, -1}}, Type::Int16);
    image.noData = -1;
    const std::string files[] = {
        writeRasterFile(dir, "e.tif", "GTiff", image),
        writeRasterFile(dir, "e.asc", "AAIGrid", image),
        writeRasterFile(dir, "p.png", "PNG", rasterOfGrid(colourfulGrid(3, 3))),
        writeRasterFile(dir, "p.jpg", "JPEG", rasterOfGrid(colourfulGrid(3, 3))),
    };
    // The names are listed after the files are written, so that side files left by the writing
    // drivers are not blamed on the loader. GDAL can save things such as statistics in an .aux.xml
    // file beside a raster, and this would show here.
    const std::set<std::string> before = filesIn(dir.path(""));
    for (const std::string& file : files) loadOrFail(file);
    EXPECT_EQ(filesIn(dir.path("")), before);
}

TEST(Raster, NamesThatMeanSomethingToGdalAreJustNames) {
    TempDir dir;
    const PixelGrid pixels = colourfulGrid(3, 2);
    const std::string plain = writeRasterFile(dir, "p.tif", "GTiff", rasterOfGrid(pixels));
    // GDAL takes GTIFF_DIR:2:file as a request for the second directory inside a TIFF. Here it is
    // the real name of a copy of p.tif, so it must open as the same picture.
    const std::string odd = dir.path("GTIFF_DIR:2:p.tif");
    std::filesystem::copy_file(plain, odd);
    expectSameGrid(loadOrFail(odd), loadOrFail(plain));
}

TEST(Raster, BrokenAndUnknownFilesAreRefusedWithOneLine) {
    TempDir dir;
    const std::string text = "Some notes\nabout nothing in particular.\n";
    const std::string files[] = {
        writeCutPng(dir, "cut.png"),
        dir.writeBytes("notes.txt", std::vector<uint8_t>(text.begin(), text.end())),
        dir.writeBytes("empty.tif", {}),
    };
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        // The grid starts as 1 x 1 to show that a refused load leaves the caller's grid as it was.
        PixelGrid grid = solidGrid(1, 1, 9, 9, 9);
        std::string reason;
        EXPECT_FALSE(loadPixelGrid(grid, path, reason));
        EXPECT_EQ(grid.width, 1);
        EXPECT_FALSE(reason.empty());
        EXPECT_EQ(reason.find_first_of("\n\r\t"), std::string::npos) << reason;
        // Names under /vsimem/ are GDAL's files in memory. The user never chose such a name, so
        // the reason must not mention one.
        EXPECT_EQ(reason.find("/vsimem/"), std::string::npos) << reason;
        EXPECT_EQ(reason.find("not a bitmap"), std::string::npos) << reason;
    }
}

TEST(Raster, BlocksTooLargeToAllocateAreRefusedBeforeAnyIsRead) {
    TempDir dir;
    // A row of pixels of 15000 bands each is one block of 300 MB.
    RasterImage image;
    // One block is a single row: 20000 x 15000 = 300000000 samples, over the limit of 268435456
    // bytes (256 MiB). No values are set, and SPARSE_OK lets the driver leave empty blocks out of
    // the file.
    image.width = 20000;
    image.height = 2;
    image.bands = 15000;
    const std::string path =
        writeRasterFile(dir, "bands.tif", "GTiff", image, {"SPARSE_OK=TRUE", "INTERLEAVE=PIXEL", "BLOCKYSIZE=1"});
    PixelGrid grid;
    std::string reason;
    EXPECT_FALSE(loadPixelGrid(grid, path, reason));
    EXPECT_EQ(reason, "blocks of 20000 x 1 samples in 15000 bands are larger than the limit of 268435456 bytes");
}

TEST(Raster, ABitmapHeaderThatSaysNothingIsStillABitmap) {
    TempDir dir;
    // Bitmap pixels are stored as blue, green, red, and a row is filled up to four bytes, which is
    // the final 0. So the 30 is red and the 10 is blue.
    const std::vector<uint8_t> pixel = {10, 20, 30, 0};
    const PixelGrid grid = loadOrFail(dir.writeBytes("bare.bmp", bareBitmap(1, 1, pixel)));
    ASSERT_EQ(grid.samples.size(), 1u);
    EXPECT_EQ(grid.at(0, 0).r, 30);
    EXPECT_EQ(grid.at(0, 0).b, 10);
}

TEST(Raster, RastersOverTheGridLimitOpenReduced) {
    TempDir dir;
    RasterImage image;
    // That is 144 million samples, and halving both sides leaves 36 million. The blocks are left
    // out of the file, so it stays under the 1 MiB checked below.
    image.width = image.height = 12000;
    const std::string path =
        writeRasterFile(dir, "sparse.tif", "GTiff", image,
                        {"TILED=YES", "SPARSE_OK=TRUE", "BLOCKXSIZE=512", "BLOCKYSIZE=512"});
    EXPECT_LT(std::filesystem::file_size(path), 1u << 20);
    GridReduction reduction;
    const PixelGrid grid = loadOrFail(path, &reduction);
    EXPECT_EQ(grid.width, 6000);
    EXPECT_EQ(grid.height, 6000);
    EXPECT_EQ(grid.paddedWidth, 6000);
    EXPECT_EQ(reduction.factor, 2);
    EXPECT_EQ(reductionNote(reduction, grid), "shown at 1/2, 6000 x 6000 of 12000 x 12000");
}

TEST(Raster, AReducedRasterKeepsItsTopRowAtTheTop) {
    TempDir dir;
    // One column over the side limit, four rows from the top: 10, 20, 30, 40.
    const int32_t width = kMaxGridSide + 1;
    // The value depends on the row alone, so a sample taken from the wrong row shows, and one from
    // a neighbouring column does not matter.
    const auto rowValue = [](int32_t i, int32_t) { return 10.0 * (i + 1); };
    // Bytes are read as colours and 16-bit values as heights, so both kinds of reduced read are
    // checked for the order of their rows.
    for (const Type type : {Type::Byte, Type::UInt16}) {
        SCOPED_TRACE(type == Type::Byte ? "grey" : "elevation");
        GridReduction reduction;
        const PixelGrid grid = loadOrFail(
            writeRasterFile(dir, "wide.tif", "GTiff", bandOf(width, 4, type, rowValue), {"COMPRESS=DEFLATE"}),
            &reduction);
        ASSERT_EQ(reduction.factor, 2);
        ASSERT_EQ(grid.height, 2);
        // Grid row 1 is the top of the picture, from its top half.
        EXPECT_LT(grid.at(1, 0).h, grid.at(0, 0).h);
        // Rows are even along their length, so columns far to the right must match the first. This
        // would catch a row that slips or is only partly filled.
        EXPECT_EQ(grid.at(1, width / 2 - 1).h, grid.at(1, 0).h);
        EXPECT_EQ(grid.at(0, width / 2).h, grid.at(0, 0).h);
    }
}

TEST(Raster, WholeRastersAndBitmapsHaveNoNote) {
    TempDir dir;
    GridReduction reduction;
    const PixelGrid bitmap = loadOrFail(dir.writeBitmap("p.bmp", colourfulGrid(3, 2)), &reduction);
    // A grid shown whole has an empty note, for a bitmap as well as for a raster read through
    // GDAL.
    EXPECT_EQ(reductionNote(reduction, bitmap), "");
    const PixelGrid png =
        loadOrFail(writeRasterFile(dir, "p.png", "PNG", rasterOfGrid(colourfulGrid(3, 2))), &reduction);
    EXPECT_EQ(reductionNote(reduction, png), "");
}

TEST(Raster, ReadsTellTheirProgressAndStopWhenAsked) {
    // Large enough to be read in more than one go.
    TempDir dir;
    const std::string picture =
        writeRasterFile(dir, "p.png", "PNG", rasterOfGrid(gridOf(4096, 2048, [](int32_t i, int32_t j) {
                            return makeSample(static_cast<uint8_t>(i), static_cast<uint8_t>(j), 7);
                        })));
    const std::string elevation = writeRasterFile(
        dir, "e.tif", "GTiff", bandOf(4096, 2048, Type::Int16, [](int32_t i, int32_t j) { return i - j; }),
        {"COMPRESS=DEFLATE"});
    const std::string bitmap = dir.writeBitmap("p.bmp", noisyGrid(4096, 2048, 5));
    // A colour picture, an elevation and a bitmap, so that each kind of read has to report its
    // progress and obey a stop.
    for (const std::string& path : {picture, elevation, bitmap}) {
        SCOPED_TRACE(path);
        PixelGrid grid;
        GridReduction reduction;
        std::string reason;
        LoadProgress whole;
        ASSERT_TRUE(loadPixelGrid(grid, path, reduction, reason, LoadKind::Reload, &whole)) << reason;
        // A load that succeeds ends at exactly 1, not merely close to it.
        EXPECT_EQ(whole.fraction(), 1);

        LoadProgress stopped;
        // The stop is asked for before the load begins, which makes the outcome the same on a fast
        // or a slow machine.
        stopped.requestStop();
        PixelGrid kept = solidGrid(2, 2, 1, 2, 3);
        EXPECT_FALSE(loadPixelGrid(kept, path, reduction, reason, LoadKind::Reload, &stopped));
        EXPECT_EQ(reason, LoadProgress::kStoppedReason);
        EXPECT_EQ(kept.width, 2);
        // The read has to look for the stop along the way. One that looked only at the end would
        // have gone past half by then.
        EXPECT_LE(stopped.fraction(), 0.5);
    }
}

// The file at path cut to its first half.
void cutInHalf(const std::string& path) { std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2); }

TEST(Raster, ACutFileIsRefusedOnReloadAndOpensWithItsWarningAtStartUp) {
    TempDir dir;
    // Noise compresses badly, so the picture's data fills most of the file and the cut is sure to
    // lose some of it.
    const std::string jpeg = writeRasterFile(dir, "cut.jpg", "JPEG", rasterOfGrid(noisyGrid(256, 256, 3)));
    cutInHalf(jpeg);
    PixelGrid grid;
    GridReduction reduction;
    std::string reason;
    ASSERT_TRUE(loadPixelGrid(grid, jpeg, reduction, reason, LoadKind::StartUp)) << reason;
    EXPECT_EQ(grid.width, 256);
    EXPECT_NE(grid.decodeWarning, "");
    EXPECT_EQ(grid.decodeWarning.find('\n'), std::string::npos);
    // A reload has a picture to fall back on, so a damaged file must not replace it. At start-up
    // the same file is opened with its warning instead.
    PixelGrid kept = solidGrid(2, 2, 1, 2, 3);
    EXPECT_FALSE(loadPixelGrid(kept, jpeg, reduction, reason, LoadKind::Reload));
    // One message serves both cases, as a warning at start-up and as the reason for refusing on
    // reload.
    EXPECT_EQ(reason, grid.decodeWarning);
    EXPECT_EQ(kept.width, 2);
    // A cut PNG is refused either way.
    const std::string png = writeRasterFile(dir, "cut.png", "PNG", rasterOfGrid(noisyGrid(256, 256, 3)));
    cutInHalf(png);
    for (const LoadKind kind : {LoadKind::StartUp, LoadKind::Reload}) {
        EXPECT_FALSE(loadPixelGrid(kept, png, reduction, reason, kind));
        EXPECT_NE(reason, "");
    }
    // Whole files read without a word.
    const PixelGrid whole = loadOrFail(writeRasterFile(dir, "whole.jpg", "JPEG", rasterOfGrid(noisyGrid(64, 64, 3))));
    EXPECT_EQ(whole.decodeWarning, "");
}

TEST(Raster, FilesClaimingFarMoreThanTheyCanHoldAreRefusedBeforeAnyIsDecoded) {
    TempDir dir;
    // The sides multiply out to far more than is stored: 65536 x 65536 is 4 GiB at a byte a
    // sample, and 2^20 x 2^20 is a tebibyte. The sparse file makes the same claim with its tiles
    // left out.
    const std::string bombs[] = {
        // 4 GiB of samples from one compressed kilobyte.
        writeTiffBomb(dir, "gigabytes.tif", 65536, 1024),
        // A tebibyte, 65536 tiles of 16 MiB.
        writeTiffBomb(dir, "tebibyte.tif", 1 << 20, 4096),
        writeTiffBomb(dir, "sparse.tif", 1 << 20, 4096, true),
        writeInterlacedPngBomb(dir, "interlaced.png", 60000),
    };
    // These bounds make sure the files really are small for what they claim. 4 GiB from under
    // 40000 bytes is more than 100000 times the size.
    EXPECT_LT(std::filesystem::file_size(bombs[0]), 40000u);
    EXPECT_LT(std::filesystem::file_size(bombs[1]), 600000u);
    EXPECT_LT(std::filesystem::file_size(bombs[3]), 4000000u);
    for (const std::string& path : bombs) {
        SCOPED_TRACE(path);
        PixelGrid grid;
        std::string reason;
        EXPECT_FALSE(loadPixelGrid(grid, path, reason));
        // Looking for this wording shows that the claim itself was the ground for refusal, and not
        // a failure to allocate or to decode.
        EXPECT_NE(reason.find("times its size (a decompression bomb?)"), std::string::npos) << reason;
    }
    // Within what its size allows, the same kind of file reads.
    const PixelGrid small = loadOrFail(writeTiffBomb(dir, "small.tif", 4096, 1024));
    EXPECT_EQ(small.width, 4096);
}

TEST(Raster, AReducedReadOfTilesWiderThanTheCachePicksWhatAReadOfStripsPicks) {
    // Rows of tiles larger than GDAL's block cache of 64 MiB, read at 1/2:
    // in windows of tile columns, each tile decoded once, the same samples
    // as from the same values in strips, which GDAL subsamples itself.
    TempDir dir;
    // With GDAL's usual tiles of 256 x 256, a row takes 391 tiles of 196608 bytes, about 73 MiB,
    // which is more than the cache holds. The heights need 1172 tiles of 131072 bytes, about 146
    // MiB.
    RasterImage colours;
    colours.width = 100000;
    colours.height = 1345;
    colours.bands = 3;
    // One step right changes the value by 13 and one step down by 7, modulo 251, so a sample
    // picked from a neighbour or a window joined one column off would differ.
    colours.value = [](int band, int32_t i, int32_t j) { return double((i * 7 + j * 13 + band * 50) % 251); };
    const RasterImage heights =
        bandOf(300000, 450, Type::Int16, [](int32_t i, int32_t j) { return double((i * 31 + j * 17) % 4001); });
    for (const RasterImage& image : {colours, heights}) {
        // The second image overwrites the files of the first, which is fine because both grids are
        // loaded and compared within one pass.
        const std::string tiled = writeRasterFile(dir, "tiled.tif", "GTiff", image, {"TILED=YES", "COMPRESS=DEFLATE"});
        const std::string striped = writeRasterFile(dir, "striped.tif", "GTiff", image, {"COMPRESS=DEFLATE"});
        GridReduction reduction;
        const PixelGrid fromTiles = loadOrFail(tiled, &reduction);
        EXPECT_EQ(reduction.factor, 2);
        const PixelGrid fromStrips = loadOrFail(striped);
        ASSERT_EQ(fromTiles.samples.size(), fromStrips.samples.size());
        // One check covers the tens of millions of samples, since a check for each would be slow
        // and could flood the report.
        EXPECT_TRUE(std::equal(fromTiles.samples.begin(), fromTiles.samples.end(), fromStrips.samples.begin(),
                               [](const Sample& a, const Sample& b) {
                                   return a.r == b.r && a.g == b.g && a.b == b.b && a.h == b.h;
                               }));
        EXPECT_EQ(fromTiles.fineHeights.size(), fromStrips.fineHeights.size());
        // Comparing the vectors with == works because the heights declare no no-data value and so
        // hold no NaN, which would never compare equal. For the colours both vectors are empty.
        EXPECT_TRUE(fromTiles.fineHeights == fromStrips.fineHeights);
    }
}

}  // namespace
