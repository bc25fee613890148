// Every grid the loader makes stays what it was, byte for byte: a digest of
// each grid (its sizes, samples and fine heights, or the refusal's reason)
// for the BMP corpus and for rasters and bitmaps of every kind the loader
// reads, against digests recorded from the loader as it stood before its
// reads were split into bands and threads. Run with
// RELIEFSCOPE_PRINT_LOAD_DIGESTS=1 to print the table of what is read now.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "read/bmp_decode.h"
#include "encoders/bmp_encode.h"
#include "read/bmp_layout.h"
#include "read/load_pixel_grid.h"
#include "read/picture_decode.h"
#include "support/bitmap_builder.h"
#include "support/bmp_corpus.h"
#include "support/fixtures.h"
#include "support/raster_files.h"

namespace {

using Type = RasterImage::Type;

// Each byte is mixed in by an exclusive or and then a multiplication that wraps at 64 bits, so the
// order of the bytes counts as well as their values. The start value, the multiplier and the order
// of the two steps are part of every recorded digest: changing one of them makes the whole table
// useless.
struct Digest {
    uint64_t value = 1469598103934665603ull;
    void add(const void* data, size_t size) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        for (size_t k = 0; k < size; ++k) value = (value ^ bytes[k]) * 1099511628211ull;
    }
    // Takes the field as it lies in memory, so its type's size and the machine's byte order enter
    // the digest. Widening a field from 32 to 64 bits would change it even with the same number in
    // it. Fields with padding do not belong here, as padding bytes have no fixed value.
    template <typename T>
    void add(const T& field) {
        add(&field, sizeof field);
    }
};

// Loads the file and reduces the outcome to 16 hex digits. A refusal is digested by the text of
// its reason, so rewording a message changes the digests of the files refused with it.
std::string digestOfLoad(const std::string& path, LoadKind kind) {
    PixelGrid grid;
    // Not what any load gives, so that one that leaves it as it was shows.
    GridReduction reduction{7, 0, 0};
    std::string reason;
    Digest digest;
    if (!loadPixelGrid(grid, path, reduction, reason, kind)) {
        digest.add(reason.data(), reason.size());
    } else {
        // The sizes go in ahead of the samples, so that the same samples laid out as 2 by 3 and as
        // 3 by 2 give different digests.
        digest.add(grid.width);
        digest.add(grid.height);
        digest.add(grid.paddedWidth);
        digest.add(reduction.factor);
        // Samples and heights go in as raw bytes, which is stricter than comparing values: 0.0 and
        // -0.0, or two NaNs with different bits, give different digests. An empty fineHeights adds
        // nothing.
        digest.add(grid.samples.data(), grid.samples.size() * sizeof(Sample));
        digest.add(grid.fineHeights.data(), grid.fineHeights.size() * sizeof(float));
    }
    // 16 digits and the closing null. The width of 16 keeps leading zeros, as in 020fcec0ccb34066,
    // without which the text would not match the table.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest.value));
    return text;
}

// Values that vary in every direction, so that a row or a column out of
// place changes the digest.
double ripple(int32_t i, int32_t j) { return 300 * std::sin(i * 0.05) + 200 * std::cos(j * 0.031) + (i * 7 + j) % 13; }

// The factors of i and j depend on the band: band 1 takes 4 and 7, band 2 takes 5 and 9. Bands
// exchanged, or i taken for j, therefore change the samples. The remainder by 256 keeps each value
// within a byte.
RasterImage colourRaster(int32_t width, int32_t height, int bands) {
    RasterImage image;
    image.width = width;
    image.height = height;
    image.bands = bands;
    image.value = [](int band, int32_t i, int32_t j) { return (i * (band + 3) + j * (2 * band + 5) + i * j) % 256; };
    return image;
}

// The rasters and bitmaps the loader reads, written into dir; each a name
// and its path, loaded at start-up.
std::map<std::string, std::string> writeFixtures(const TempDir& dir) {
    std::map<std::string, std::string> files;
    // Writes one raster and files its path under its name. The name is also the key into kDigests,
    // so a new fixture needs a row there.
    const auto raster = [&](const std::string& name, const std::string& driver, const RasterImage& image,
                            const std::vector<std::string>& options = {}) {
        files[name] = writeRasterFile(dir, name, driver, image, options);
    };
    // Neither side is a multiple of the tile sizes below, so tiles at the edges are only partly
    // filled: 333 is 5 tiles of 64 and 13 over, 517 is 10 of 48 and 37 over.
    constexpr int32_t w = 333, h = 517;
    RasterImage heights = bandOf(w, h, Type::Int16, [](int32_t i, int32_t j) { return ripple(i, j); });
    raster("int16.tif", "GTiff", heights);
    // 517 rows make 73 strips of 7 and a last one of 6. This file, the tiled one and the deflated
    // one hold the samples of int16.tif and share its recorded digest: how a file is cut up or
    // compressed must not show in the grid.
    raster("int16-strips7.tif", "GTiff", heights, {"BLOCKYSIZE=7"});
    raster("int16-tiled.tif", "GTiff", heights, {"TILED=YES", "BLOCKXSIZE=64", "BLOCKYSIZE=48"});
    raster("int16-deflate.tif", "GTiff", heights,
           {"TILED=YES", "BLOCKXSIZE=32", "BLOCKYSIZE=16", "COMPRESS=DEFLATE", "PREDICTOR=2"});
    // Roughly one sample in 97 is a gap, starting with i = 0, j = 0. Ripple stays between -500 and
    // 512, so no real height can be mistaken for -9999.
    RasterImage withNoData = bandOf(w, h, Type::Int16, [](int32_t i, int32_t j) {
        return (i * 31 + j * 17) % 97 == 0 ? -9999 : ripple(i, j);
    });
    withNoData.noData = -9999;
    raster("int16-nodata.tif", "GTiff", withNoData, {"COMPRESS=LZW"});
    // Ripple goes down to about -500, so the 600 keeps every sample positive for an unsigned type.
    // The recorded digest is that of int16.tif, which means that a constant added to all the
    // heights does not change the grid.
    raster("uint16.png", "PNG", bandOf(w, h, Type::UInt16, [](int32_t i, int32_t j) { return 600 + ripple(i, j); }));
    // Heights of up to about half a million, far past what 16 bits hold.
    raster("int32.tif", "GTiff", bandOf(w, h, Type::Int32, [](int32_t i, int32_t j) { return 1000 * ripple(i, j); }));
    const double inf = std::numeric_limits<double>::infinity();
    // Strews the values that need care among ordinary heights. With i = 0, j = 0 gives k = 0 and a
    // NaN, and j = 181 gives 1267 % 211 = 1 and an infinity.
    raster("float32.tif", "GTiff", bandOf(w, h, Type::Float32, [inf](int32_t i, int32_t j) {
               const int k = (i * 13 + j * 7) % 211;
               return k == 0 ? std::nan("") : k == 1 ? inf : k == 2 ? -inf : k == 3 ? -0.0 : ripple(i, j) / 7;
           }), {"TILED=YES", "BLOCKXSIZE=32", "BLOCKYSIZE=32"});
    // The step of 1e-9 for each j is finer than a float can hold: near 0.3 its neighbouring values
    // lie about 3e-8 apart.
    raster("float64.tif", "GTiff",
           bandOf(w, h, Type::Float64, [](int32_t i, int32_t j) { return ripple(i, j) * 1e-3 + 1e-9 * j; }));
    // The lowest and the highest height are the same, which leaves a range of zero to scale by.
    raster("flat.tif", "GTiff", bandOf(w, h, Type::Int16, [](int32_t, int32_t) { return 42; }));
    // Two bands are neither grey nor RGB. The recorded digest is again that of int16.tif, so the
    // second band leaves no trace in the grid.
    RasterImage twoBands = bandOf(w, h, Type::UInt16, [](int32_t i, int32_t j) { return 900 + ripple(i, j); });
    twoBands.bands = 2;
    raster("uint16-two-bands.tif", "GTiff", twoBands);
    raster("rgb.png", "PNG", colourRaster(w, h, 3));
    // Has the recorded digest of rgb.png, as grey-alpha.png has that of grey.png: an alpha band
    // does not change the grid.
    raster("rgba.png", "PNG", colourRaster(w, h, 4));
    raster("grey.png", "PNG", colourRaster(w, h, 1));
    raster("grey-alpha.png", "PNG", colourRaster(w, h, 2));
    raster("rgb.tif", "GTiff", colourRaster(w, h, 3));
    // Each band is stored apart, in strips of 5 rows, so a pixel is gathered from three places in
    // the file. The result must still be that of rgb.tif.
    raster("rgb-band.tif", "GTiff", colourRaster(w, h, 3), {"INTERLEAVE=BAND", "BLOCKYSIZE=5"});
    raster("rgb-tiled.tif", "GTiff", colourRaster(w, h, 3),
           {"TILED=YES", "BLOCKXSIZE=16", "BLOCKYSIZE=32", "COMPRESS=DEFLATE"});
    // JPEG loses detail, so these do not share the digests of the PNG files. Encoder and decoder
    // both leave their mark on them, as the file is written afresh in each run.
    raster("rgb.jpg", "JPEG", colourRaster(w, h, 3));
    raster("grey.jpg", "JPEG", colourRaster(w, h, 1));
    RasterImage indexed = bandOf(w, h, Type::Byte, [](int32_t i, int32_t j) { return (i * 3 + j) % 200; });
    // 200 entries, one for each index the image uses. The three parts run differently, so
    // exchanging two of them shows; the last wraps at a byte, and entry 40 is 40, 215 and 280 -
    // 256 = 24.
    for (int k = 0; k < 200; ++k)
        indexed.palette.push_back(makeSample(static_cast<uint8_t>(k), static_cast<uint8_t>(255 - k),
                                             static_cast<uint8_t>(k * 7)));
    raster("palette.png", "PNG", indexed);
    raster("palette.gif", "GIF", indexed);
    raster("palette.tif", "GTiff", indexed);
    // An SRTM tile of 1201 by 1201 samples with a single void, -32768, in the middle. The image
    // names no noData value: the format itself gives that number its meaning.
    RasterImage tile = bandOf(1201, 1201, Type::Int16, [](int32_t i, int32_t j) {
        return i == 600 && j == 600 ? -32768 : 1000 + i - j;
    });
    // 1201 samples span one degree in 1200 steps, with the outer ones exactly on the degree lines.
    // The raster's corner therefore lies half a step outside them, west of 6 and north of 46
    // degrees, which agrees with the south-west corner in the file name.
    tile.geoTransform = std::array<double, 6>{6 - 0.5 / 1200, 1.0 / 1200, 0, 46 + 0.5 / 1200, 0, -1.0 / 1200};
    raster("N45E006.hgt", "SRTMHGT", tile);
    raster("grid.asc", "AAIGrid", bandOf(61, 47, Type::Float32, [](int32_t i, int32_t j) { return ripple(i, j); }));
    // Over the grid limits: a row too long, and a raster of too many samples.
    raster("long-row.tif", "GTiff",
           bandOf(kMaxGridSide + 3, 2, Type::Int16, [](int32_t i, int32_t j) { return (j % 1000) - 3 * i; }));
    // The long side is the other one here, and with three bands, so that colour rasters over the
    // limit are covered as well as heights.
    raster("long-column-rgb.tif", "GTiff", colourRaster(2, kMaxGridSide + 5, 3));
    // 144 million samples. No value function is set, and with SPARSE_OK tiles that are never
    // written take no room in the file.
    RasterImage sparse;
    sparse.width = sparse.height = 12000;
    raster("sparse.tif", "GTiff", sparse, {"TILED=YES", "SPARSE_OK=TRUE", "BLOCKXSIZE=512", "BLOCKYSIZE=512"});
    files["cut.png"] = writeCutPng(dir, "cut.png");
    // Large enough to be read in slices, on several threads.
    constexpr int32_t bw = 700, bh = 600;
    RasterImage bigHeights = bandOf(bw, bh, Type::Int16, [](int32_t i, int32_t j) {
        return (i * 31 + j * 17) % 89 == 0 ? -9999 : ripple(i, j);
    });
    bigHeights.noData = -9999;
    // Strips of 5 rows here and tiles of 64 by 32 in the next file hold the same heights, and both
    // have the same recorded digest. A slice that lost or repeated rows at a block's edge would
    // set them apart.
    raster("big-int16-strips5.tif", "GTiff", bigHeights, {"BLOCKYSIZE=5"});
    raster("big-int16-deflate.tif", "GTiff", bigHeights,
           {"TILED=YES", "BLOCKXSIZE=64", "BLOCKYSIZE=32", "COMPRESS=DEFLATE", "PREDICTOR=2"});
    // Adds a plain 0.0 to the special values of float32.tif. It compares equal to -0.0 but differs
    // in its sign bit, so a result that kept whichever came first could depend on the order of
    // reading.
    raster("big-float32.tif", "GTiff", bandOf(bw, bh, Type::Float32, [inf](int32_t i, int32_t j) {
               const int k = (i * 13 + j * 7) % 307;
               return k == 0 ? std::nan("") : k == 1 ? inf : k == 2 ? -inf : k == 3 ? -0.0 : k == 4 ? 0.0 : ripple(i, j);
           }), {"TILED=YES", "BLOCKXSIZE=32", "BLOCKYSIZE=32"});
    // The same pixels in small tiles and, in the next file, in separate bands of 3-row strips; the
    // recorded digests are equal.
    raster("big-rgb-tiled.tif", "GTiff", colourRaster(bw, bh, 3), {"TILED=YES", "BLOCKXSIZE=16", "BLOCKYSIZE=16"});
    raster("big-rgb-band.tif", "GTiff", colourRaster(bw, bh, 3), {"INTERLEAVE=BAND", "BLOCKYSIZE=3"});
    raster("big-grey.tif", "GTiff", colourRaster(bw, bh, 1), {"BLOCKYSIZE=9", "COMPRESS=LZW"});
    RasterImage bigIndexed = bandOf(bw, bh, Type::Byte, [](int32_t i, int32_t j) { return (i * 3 + j) % 256; });
    // The palette has 200 entries while the indices run to 255, so the last 56 point past what was
    // given.
    bigIndexed.palette = indexed.palette;
    raster("big-palette.tif", "GTiff", bigIndexed, {"BLOCKYSIZE=7"});

    const PixelGrid colours = noisyGrid(1001, 777, 5);
    files["rgb24.bmp"] = dir.writeBitmap("rgb24.bmp", colours);
    std::vector<uint8_t> bytes = encodeBmp24(colours);
    // A row takes 1001 * 3 = 3003 bytes, padded to 3004. The 300305 bytes cut off are 99 whole
    // rows and 2909 bytes of the row before them. That row keeps 95 bytes, which is 31 pixels and
    // two bytes of the next, so the data ends in the middle of a pixel.
    bytes.resize(bytes.size() - 1001 * 3 * 100 - 5);
    files["short.bmp"] = dir.writeBytes("short.bmp", bytes);
    BitmapFields topDown;
    topDown.width = 1001;
    // In a bitmap a negative height means that the rows are stored from the top down.
    topDown.height = -777;
    topDown.bitCount = 8;
    // Four bytes an entry, the last of them zero. The other three run differently, so that colours
    // taken in the wrong order show.
    for (int k = 0; k < 256; ++k)
        topDown.tables.insert(topDown.tables.end(), {static_cast<uint8_t>(k), static_cast<uint8_t>(255 - k),
                                                     static_cast<uint8_t>(k / 3), 0});
    // 1001 one-byte pixels are padded to 1004 bytes, because bitmap rows end on a multiple of
    // four.
    topDown.pixels.resize(size_t{1004} * 777);
    // Row 0 starts with 0 and row 1, at p = 1004, with 7029 % 256 = 117, so neighbouring rows
    // differ. The three padding bytes are filled in the same way, and taking them for pixels would
    // shift the picture.
    for (size_t p = 0; p < topDown.pixels.size(); ++p) topDown.pixels[p] = static_cast<uint8_t>(p * 7 + p / 1004);
    files["top-down8.bmp"] = dir.writeBytes("top-down8.bmp", bitmapFile(topDown));
    return files;
}

// Recorded from the loader before its reads went into bands and threads.
const std::map<std::string, std::string> kDigests = {
    {"big-float32.tif", "1ae97422ed5b924a"},
    {"big-grey.tif", "902b7d62a46e9a10"},
    {"big-int16-deflate.tif", "80daaad1688cd9e4"},
    {"big-int16-strips5.tif", "80daaad1688cd9e4"},
    {"big-palette.tif", "c772ed2f0844d510"},
    {"big-rgb-band.tif", "8c78ff66aa33eafe"},
    {"big-rgb-tiled.tif", "8c78ff66aa33eafe"},
    {"N45E006.hgt", "b2f361d07c583535"},
    {"b/badbitcount.bmp", "3fd64a2b5c8ee9ad"},
    {"b/badbitssize.bmp", "37660c63826daa8f"},
    {"b/baddens1.bmp", "37660c63826daa8f"},
    {"b/baddens2.bmp", "37660c63826daa8f"},
    {"b/badfilesize.bmp", "37660c63826daa8f"},
    {"b/badheadersize.bmp", "ff0446bd819e3118"},
    {"b/badpalettesize.bmp", "37d31eb15d770409"},
    {"b/badplanes.bmp", "b7a27a88257fb211"},
    {"b/badrle.bmp", "c12d3d5aa3762521"},
    {"b/badrle4.bmp", "162b404bfd0065a9"},
    {"b/badrle4bis.bmp", "a477ed506f2f4b5b"},
    {"b/badrle4ter.bmp", "e58ec57c0458e1d5"},
    {"b/badrlebis.bmp", "b6b6d7d3c3fb1bc3"},
    {"b/badrleter.bmp", "d5adfb87b0fa8875"},
    {"b/badwidth.bmp", "ab8fcfa8615dd135"},
    {"b/pal8badindex.bmp", "db60d2eb34253bd6"},
    {"b/reallybig.bmp", "8e535548471080d2"},
    {"b/rgb16-880.bmp", "249e58c7d718e008"},
    {"b/rletopdown.bmp", "8620b2f23d4578ae"},
    {"b/shortfile.bmp", "497ee8055a5dd59f"},
    {"cut.png", "e961514ee2e494d5"},
    {"flat.tif", "c82fa8dd4cb5c11c"},
    {"float32.tif", "fa1e6e46bf6e6698"},
    {"float64.tif", "fabbe29f769c113e"},
    {"g/pal1.bmp", "37660c63826daa8f"},
    {"g/pal1bg.bmp", "523c62fa162bce0f"},
    {"g/pal1wb.bmp", "37660c63826daa8f"},
    {"g/pal4.bmp", "3e44530d8b742d75"},
    {"g/pal4gs.bmp", "b944fd413b52ea43"},
    {"g/pal4rle.bmp", "3e44530d8b742d75"},
    {"g/pal8-0.bmp", "5a503f38059ca416"},
    {"g/pal8.bmp", "5a503f38059ca416"},
    {"g/pal8gs.bmp", "a127e1435ff7c187"},
    {"g/pal8nonsquare.bmp", "3824dac339b7b956"},
    {"g/pal8os2.bmp", "5a503f38059ca416"},
    {"g/pal8rle.bmp", "5a503f38059ca416"},
    {"g/pal8topdown.bmp", "5a503f38059ca416"},
    {"g/pal8v4.bmp", "5a503f38059ca416"},
    {"g/pal8v5.bmp", "5a503f38059ca416"},
    {"g/pal8w124.bmp", "d472df8845d47bfc"},
    {"g/pal8w125.bmp", "c2af8de91677bbc4"},
    {"g/pal8w126.bmp", "2ac67f0a93be3245"},
    {"g/rgb16-565.bmp", "db83ca7a8d899b70"},
    {"g/rgb16-565pal.bmp", "db83ca7a8d899b70"},
    {"g/rgb16.bmp", "81422e26eea37557"},
    {"g/rgb16bfdef.bmp", "81422e26eea37557"},
    {"g/rgb24.bmp", "2475af634a322bb8"},
    {"g/rgb24pal.bmp", "2475af634a322bb8"},
    {"g/rgb32.bmp", "2475af634a322bb8"},
    {"g/rgb32bf.bmp", "2475af634a322bb8"},
    {"g/rgb32bfdef.bmp", "2475af634a322bb8"},
    {"grey-alpha.png", "020fcec0ccb34066"},
    {"grey.jpg", "2de1f385e4e5b762"},
    {"grey.png", "020fcec0ccb34066"},
    {"grid.asc", "6ad89c34c24fb6cf"},
    {"int16-deflate.tif", "01aab68f13aacca2"},
    {"int16-nodata.tif", "e6f932ab13738d94"},
    {"int16-strips7.tif", "01aab68f13aacca2"},
    {"int16-tiled.tif", "01aab68f13aacca2"},
    {"int16.tif", "01aab68f13aacca2"},
    {"int32.tif", "715a5dabc2b58466"},
    {"long-column-rgb.tif", "00ca49b5bc23d705"},
    {"long-row.tif", "4bb935de0d8bb0da"},
    {"palette.gif", "2c0c9cba9cbd0851"},
    {"palette.png", "2c0c9cba9cbd0851"},
    {"palette.tif", "2c0c9cba9cbd0851"},
    {"q/pal1huffmsb.bmp", "3e9b02fa310425a8"},
    {"q/pal1p1.bmp", "fd1345472854bb0f"},
    {"q/pal2.bmp", "38c20f61858a4457"},
    {"q/pal2color.bmp", "fd8ad06c06144d3f"},
    {"q/pal4rlecut.bmp", "5f93d5ada5fc6743"},
    {"q/pal4rletrns.bmp", "3e44530d8b742d75"},
    {"q/pal8offs.bmp", "5a503f38059ca416"},
    {"q/pal8os2-hs.bmp", "5a503f38059ca416"},
    {"q/pal8os2-sz.bmp", "5a503f38059ca416"},
    {"q/pal8os2sp.bmp", "5a503f38059ca416"},
    {"q/pal8os2v2-16.bmp", "5a503f38059ca416"},
    {"q/pal8os2v2-40sz.bmp", "5a503f38059ca416"},
    {"q/pal8os2v2-sz.bmp", "5a503f38059ca416"},
    {"q/pal8os2v2.bmp", "5a503f38059ca416"},
    {"q/pal8oversizepal.bmp", "5a503f38059ca416"},
    {"q/pal8rlecut.bmp", "dfcea84cb8a382f9"},
    {"q/pal8rletrns.bmp", "5a503f38059ca416"},
    {"q/rgb16-231.bmp", "3eaf370a83d23218"},
    {"q/rgb16-3103.bmp", "0e3cd67414bfce7b"},
    {"q/rgb16faketrns.bmp", "81422e26eea37557"},
    {"q/rgb24jpeg.bmp", "ea2670ebff3e18a1"},
    {"q/rgb24largepal.bmp", "2475af634a322bb8"},
    {"q/rgb24lprof.bmp", "2475af634a322bb8"},
    {"q/rgb24png.bmp", "76b5d9fc8d4a82ea"},
    {"q/rgb24prof.bmp", "2475af634a322bb8"},
    {"q/rgb24prof2.bmp", "29a02bce94452932"},
    {"q/rgb24rle24.bmp", "ca5ce71716c9e930"},
    {"q/rgb32-111110.bmp", "9dd928bd03d7648c"},
    {"q/rgb32-7187.bmp", "20edc59b90684479"},
    {"q/rgb32-xbgr.bmp", "2475af634a322bb8"},
    {"q/rgb32fakealpha.bmp", "2475af634a322bb8"},
    {"q/rgb32h52.bmp", "2475af634a322bb8"},
    {"q/rgba16-1924.bmp", "64a0f2dced379697"},
    {"q/rgba16-4444.bmp", "52485f2ff0bb2963"},
    {"q/rgba16-5551.bmp", "81422e26eea37557"},
    {"q/rgba32-1.bmp", "b487011cc3e2d752"},
    {"q/rgba32-1010102.bmp", "b487011cc3e2d752"},
    {"q/rgba32-2.bmp", "b487011cc3e2d752"},
    {"q/rgba32-61754.bmp", "deb196541bb96808"},
    {"q/rgba32-81284.bmp", "b487011cc3e2d752"},
    {"q/rgba32abf.bmp", "b487011cc3e2d752"},
    {"q/rgba32h56.bmp", "b487011cc3e2d752"},
    {"q/rgba64.bmp", "e3cf6311fa732ee5"},
    {"rgb-band.tif", "9832a3ee624351e9"},
    {"rgb-tiled.tif", "9832a3ee624351e9"},
    {"rgb.jpg", "ccfd2fb22382d7c8"},
    {"rgb.png (reload)", "9832a3ee624351e9"},
    {"rgb.png", "9832a3ee624351e9"},
    {"rgb.tif", "9832a3ee624351e9"},
    {"rgb24.bmp", "b9ecb5c62ec9290f"},
    {"rgba.png", "9832a3ee624351e9"},
    {"short.bmp (reload)", "7ce164efb73dd770"},
    {"short.bmp", "b21e67e36a7aa34f"},
    {"sparse.tif", "5be9c488171b8278"},
    {"top-down8.bmp", "8c9a98393346053b"},
    {"uint16-two-bands.tif", "01aab68f13aacca2"},
    {"uint16.png", "01aab68f13aacca2"},
};

// Looks up each file's digest under its name and the suffix, which keeps loads of one file in
// different ways apart. The search goes from the files to the table, so a row that no file matches
// goes unnoticed.
void expectDigests(const std::map<std::string, std::string>& files, LoadKind kind, const std::string& suffix) {
    // Being set is enough, whatever the value, even 0. Nothing is compared then: the rows are
    // printed ready to paste into kDigests, and the test passes.
    const bool print = std::getenv("RELIEFSCOPE_PRINT_LOAD_DIGESTS");
    for (const auto& [name, path] : files) {
        const std::string digest = digestOfLoad(path, kind);
        if (print) {
            std::printf("    {\"%s%s\", \"%s\"},\n", name.c_str(), suffix.c_str(), digest.c_str());
            continue;
        }
        const auto recorded = kDigests.find(name + suffix);
        // A name without a row ends the function here, leaving the remaining files unchecked,
        // while a digest that differs is reported and the loop goes on.
        ASSERT_NE(recorded, kDigests.end()) << name << suffix;
        EXPECT_EQ(digest, recorded->second) << name << suffix;
    }
}

TEST(LoadDigest, RastersAndBitmapsOfEveryKindLoadAsTheyDid) {
    TempDir dir;
    const std::map<std::string, std::string> files = writeFixtures(dir);
    expectDigests(files, LoadKind::StartUp, "");
    // The table holds two digests for short.bmp, since a bitmap cut short loads differently on a
    // reload than at start-up. The complete rgb.png has the same one both times.
    expectDigests({{"short.bmp", files.at("short.bmp")}, {"rgb.png", files.at("rgb.png")}}, LoadKind::Reload,
                  " (reload)");
}

// EXPECT is used because ASSERT cannot return from a function with a result. If the file cannot be
// opened the test fails, and the vector comes back filled with zeros.
std::vector<uint8_t> bytesOf(const std::string& path) {
    std::vector<uint8_t> bytes(std::filesystem::file_size(path));
    std::FILE* file = std::fopen(path.c_str(), "rb");
    EXPECT_TRUE(file && std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size()) << path;
    if (file) std::fclose(file);
    return bytes;
}

// Puts everything a decode gives into one string, so that two decodes can be compared whole. The
// sizes and the reduction come first as text, then the raw bytes. A refusal gives its reason
// instead, so decodes that fail agree only if they fail for the same reason.
std::string decodedBytes(const std::vector<uint8_t>& file, const std::string& name, unsigned threads) {
    PixelGrid grid;
    GridReduction reduction;
    std::string reason;
    if (!decodePicture(file.data(), file.size(), name, grid, reduction, reason, ShortData::White, nullptr, threads))
        return "refused: " + reason;
    std::string bytes = std::to_string(grid.width) + " x " + std::to_string(grid.height) + " at 1/" +
                        std::to_string(reduction.factor) + ":";
    bytes.append(reinterpret_cast<const char*>(grid.samples.data()), grid.samples.size() * sizeof(Sample));
    bytes.append(reinterpret_cast<const char*>(grid.fineHeights.data()), grid.fineHeights.size() * sizeof(float));
    return bytes;
}

// An uncompressed bitmap decoded from the file a chunk of rows at a time,
// as decodedBytes gives it.
std::string bitmapFileBytes(const std::string& path, const std::vector<uint8_t>& file, unsigned threads) {
    // The bytes in memory serve only to read the layout and the length; the pixels come from the
    // descriptor.
    BmpLayout layout;
    std::string reason;
    if (!readBmpLayout(file.data(), file.size(), layout, reason)) return "refused: " + reason;
    // This text never equals a decoded picture, so each bitmap fixture compared with it has to be
    // uncompressed.
    if (layout.encoding != PixelEncoding::Plain) return "compressed";
    const int descriptor = open(path.c_str(), O_RDONLY);
    PixelGrid grid;
    const bool read = decodePlainBmpFile(descriptor, file.size(), layout, grid, reason, ShortData::White, threads);
    // Closed ahead of the check, so that a refusal does not leave the descriptor open.
    close(descriptor);
    if (!read) return "refused: " + reason;
    // Has to match the text of decodedBytes to the letter. The factor is written out as 1 and no
    // fine heights follow, so the two agree only for a bitmap that is decoded at full size and
    // without fine heights.
    std::string bytes = std::to_string(grid.width) + " x " + std::to_string(grid.height) + " at 1/1:";
    bytes.append(reinterpret_cast<const char*>(grid.samples.data()), grid.samples.size() * sizeof(Sample));
    return bytes;
}

TEST(LoadDigest, AnyNumberOfThreadsDecodesWhatOneDoes) {
    TempDir dir;
    for (const auto& [name, path] : writeFixtures(dir)) {
        // The reduced rasters are read by one thread, and are slow to read.
        if (name.rfind("long-", 0) == 0 || name == "sparse.tif") continue;
        const std::vector<uint8_t> file = bytesOf(path);
        const std::string one = decodedBytes(file, name, 1);
        // 64 threads are more than grid.asc has rows or columns, 61 by 47, so some may find
        // nothing to do. The strings are compared inside EXPECT_TRUE because EXPECT_EQ would print
        // whole pictures on a failure.
        for (unsigned threads : {2u, 3u, 7u, 64u})
            EXPECT_TRUE(decodedBytes(file, name, threads) == one) << name << " on " << threads << " threads";
        // The bitmaps from their files too, in chunks of rows, several a
        // thread for the larger ones.
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".bmp") == 0) {
            // One thread is included here, since the reference was decoded from memory: this
            // compares the two ways of reading as well as the numbers of threads.
            for (unsigned threads : {1u, 2u, 7u})
                EXPECT_TRUE(bitmapFileBytes(path, file, threads) == one) << name << " from the file on " << threads
                                                                          << " threads";
        }
    }
}

TEST(LoadDigest, TheCorpusLoadsAsItDid) {
    // Without the corpus the test passes and checks nothing.
    if (!bmpCorpusFound()) return;
    // Keys are the folder and the file name, as in g/pal8.bmp. Every entry of the three folders is
    // taken, so a file added to the corpus needs a row in the table.
    std::map<std::string, std::string> files;
    for (const char* folder : {"g", "q", "b"})
        for (const auto& entry : std::filesystem::directory_iterator(bmpCorpusFile(folder)))
            files[std::string(folder) + "/" + entry.path().filename().string()] = entry.path().string();
    expectDigests(files, LoadKind::StartUp, "");
}

// A read that fails is no file's end: the load fails, saying why, rather
// than showing white rows.
TEST(LoadDigest, ABitmapFileThatCannotBeReadIsRefused) {
    TempDir dir;
    const std::string path = dir.writeBitmap("p.bmp", noisyGrid(300, 200, 4));
    const std::vector<uint8_t> file = bytesOf(path);
    BmpLayout layout;
    std::string reason;
    // The layout comes from the good bytes in memory, so the decode below can fail only when it
    // goes to the descriptor.
    ASSERT_TRUE(readBmpLayout(file.data(), file.size(), layout, reason)) << reason;
    // Open for writing only, every read of it fails.
    const int descriptor = open(path.c_str(), O_WRONLY);
    // Without this check a failed open would go unseen: reading from descriptor -1 gives the same
    // error that the test expects.
    ASSERT_GE(descriptor, 0);
    PixelGrid grid;
    // With one thread and with four, as an error met by any of several threads has to reach the
    // caller with its reason too.
    for (unsigned threads : {1u, 4u}) {
        EXPECT_FALSE(decodePlainBmpFile(descriptor, file.size(), layout, grid, reason, ShortData::White, threads));
        EXPECT_EQ(reason, "cannot read: Bad file descriptor");
    }
    close(descriptor);
}

}  // namespace
