// Writes the GDAL seeds of the fuzz target into the folder given: one small
// file of each kind of raster the viewer reads. The committed seeds in
// fuzz/seeds were made by it.
#include <cstdio>
#include <string>

#include "encoders/raster_encode.h"

namespace {

// Builds a one-formula slope whose values can be negative: with scale 100, i = 0 and j = 4 give
// -400, and i = 3 and j = 0 give 900. The lambda holds scale by copy because it is called after
// this function has returned.
RasterImage band(int32_t width, int32_t height, RasterImage::Type type, double scale) {
    RasterImage image;
    image.width = width;
    image.height = height;
    image.type = type;
    image.value = [scale](int, int32_t i, int32_t j) { return scale * (i * 3 - j); };
    return image;
}

// The remainder keeps samples in 0..255: b = 2, i = 7, j = 7 give 640, stored as 128. The type
// stays at the default of RasterImage.
RasterImage colours(int32_t width, int32_t height, int bands) {
    RasterImage image;
    image.width = width;
    image.height = height;
    image.bands = bands;
    image.value = [](int b, int32_t i, int32_t j) { return (40 * b + 30 * i + 50 * j) % 256; };
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    // Wrong usage exits with 2, a failed write with 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds FOLDER\n");
        return 2;
    }
    const std::string dir = argv[1];
    RasterImage withNoData = band(5, 4, RasterImage::Type::Int16, 100);
    // The slope is 0 where j equals 3 * i, so this 5 by 4 raster does contain no-data cells, at i
    // = 0, j = 0 and at i = 1, j = 3.
    withNoData.noData = 0;
    RasterImage indexed = band(6, 3, RasterImage::Type::Byte, 1);
    // Replaces the slope with indices 0 to 3, one for each of the four palette entries below; a
    // larger remainder would point past the palette.
    indexed.value = [](int, int32_t i, int32_t j) { return (i + j) % 4; };
    indexed.palette = {makeSample(255, 0, 0), makeSample(0, 255, 0), makeSample(0, 0, 255), makeSample(9, 9, 9)};
    // The options are passed on as creation options of the row's driver. The 20 by 20 raster is
    // larger than its 16 by 16 blocks, so it takes several tiles, with partly filled ones at the
    // edges.
    const struct {
        const char* name;
        const char* driver;
        RasterImage image;
        std::vector<std::string> options;
    } seeds[] = {
        {"rgb.png", "PNG", colours(5, 3, 3), {}},
        {"rgba.png", "PNG", colours(3, 2, 4), {}},
        {"grey16.png", "PNG", band(6, 2, RasterImage::Type::UInt16, 1000), {}},
        {"indexed.png", "PNG", indexed, {}},
        {"indexed.gif", "GIF", indexed, {}},
        {"rgb.jpg", "JPEG", colours(8, 8, 3), {"QUALITY=50"}},
        {"grey.jpg", "JPEG", colours(8, 8, 1), {"QUALITY=50"}},
        {"int16.tif", "GTiff", withNoData, {}},
        {"float32.tif", "GTiff", band(4, 4, RasterImage::Type::Float32, -0.5), {"COMPRESS=DEFLATE"}},
        {"tiled.tif", "GTiff", colours(20, 20, 3), {"TILED=YES", "BLOCKXSIZE=16", "BLOCKYSIZE=16", "COMPRESS=LZW"}},
        {"grid.asc", "AAIGrid", band(4, 3, RasterImage::Type::Int32, 2), {}},
    };
    // Stops at the first failure, leaving the seeds already written in the folder.
    for (const auto& seed : seeds) {
        std::string reason;
        if (!writeRaster(dir + "/" + seed.name, seed.driver, seed.image, seed.options, reason)) {
            std::fprintf(stderr, "make_seeds: %s: %s\n", seed.name, reason.c_str());
            return 1;
        }
    }
    return 0;
}
