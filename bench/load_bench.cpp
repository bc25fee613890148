// Loading speed and memory of the bitmap decoder, against stb_image on the
// same files in the same run, and of rasters read through GDAL, against the
// bitmaps of the same pictures. Each measurement runs in a fresh child
// process so that its peak memory is its own.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#include <stb_image.h>

#include "bench_pictures.h"
#include "child_output.h"
#include "read/bmp_decode.h"
#include "encoders/bmp_encode.h"
#include "read/load_pixel_grid.h"
#include "encoders/raster_encode.h"
#include "support/bitmap_builder.h"

namespace {

constexpr int32_t kSide = 4096;
constexpr int kRepeats = 5;

std::vector<uint8_t> picture24() { return encodeBmp24(noisyColours(kSide)); }

// Rolling terrain from 0 to 4000 with a metre or two of noise, as rows from
// the top: an elevation model's values.
std::vector<int16_t> terrain() {
    Noise noise;
    std::vector<int16_t> values(static_cast<size_t>(kSide) * kSide);
    for (int32_t i = 0; i < kSide; ++i)
        for (int32_t j = 0; j < kSide; ++j)
            values[static_cast<size_t>(i) * kSide + j] = static_cast<int16_t>(
                2000 + 1000 * std::sin(i / 300.0) + 995 * std::cos(j / 170.0) + noise.next() % 5);
    return values;
}

// The terrain as the grey bitmap a user had to make of it before: each value
// mapped onto 0..255 as the loader maps it, rounded.
std::vector<uint8_t> terrainBitmap(const std::vector<int16_t>& values) {
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    PixelGrid grid = makePixelGrid(kSide, kSide);
    for (int32_t i = 0; i < kSide; ++i)
        for (int32_t j = 0; j < kSide; ++j) {
            const double v = values[static_cast<size_t>(kSide - 1 - i) * kSide + j];
            const auto level = static_cast<uint8_t>(std::lround((v - *low) * 255 / (*high - *low)));
            grid.row(i)[j] = makeSample(level, level, level);
        }
    return encodeBmp24(grid);
}

std::vector<uint8_t> picture8() {
    BitmapFields fields;
    fields.writesFileSize = true;
    fields.width = kSide;
    fields.height = kSide;
    fields.bitCount = 8;
    for (int k = 0; k < 256; ++k)
        fields.tables.insert(fields.tables.end(),
                             {static_cast<uint8_t>(255 - k), static_cast<uint8_t>(k / 2), static_cast<uint8_t>(k), 0});
    fields.pixels.resize(static_cast<size_t>(kSide) * kSide);
    Noise noise;
    for (size_t p = 0; p < fields.pixels.size(); ++p)
        fields.pixels[p] = static_cast<uint8_t>((p % kSide) / 32 + noise.next() % 128);
    return bitmapFile(fields);
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::vector<uint8_t> bytes(std::filesystem::file_size(path));
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file || std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) std::exit(1);
    std::fclose(file);
    return bytes;
}

long peakKib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// One load by the named decoder, from the file at path or from its bytes
// already in memory; returns false if the picture was not read.
bool loadOnce(const std::string& decoder, const std::string& path, const std::vector<uint8_t>* bytes) {
    if (decoder == "ours") {
        PixelGrid grid;
        std::string reason;
        return bytes ? decodeBmp(bytes->data(), bytes->size(), grid, reason) : loadPixelGrid(grid, path, reason);
    }
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = bytes ? stbi_load_from_memory(bytes->data(), static_cast<int>(bytes->size()), &width, &height,
                                                    &channels, 0)
                            : stbi_load(path.c_str(), &width, &height, &channels, 0);
    stbi_image_free(pixels);
    return pixels != nullptr;
}

// In the child: the best time of kRepeats loads, and how far the first load
// (with the file's bytes, when decoding from memory) raised the peak memory
// above what the process had before.
int measure(const std::string& decoder, const std::string& source, const std::string& path) {
    const long before = peakKib();
    std::vector<uint8_t> bytes;
    if (source == "memory") bytes = readFile(path);
    double best = 1e9;
    long firstPeak = 0;
    for (int k = 0; k < kRepeats; ++k) {
        const auto start = std::chrono::steady_clock::now();
        if (!loadOnce(decoder, path, source == "memory" ? &bytes : nullptr)) return 1;
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (k == 0) firstPeak = peakKib();
    }
    std::printf("%.6f %ld\n", best, firstPeak - before);
    return 0;
}

struct Figures {
    double seconds = 0;
    long peakRiseKib = 0;
};

Figures runChild(const char* self, const std::string& decoder, const std::string& source, const std::string& path) {
    const std::string text = childOutput(self, {"--measure", decoder, source, path});
    Figures figures;
    if (std::sscanf(text.c_str(), "%lf %ld", &figures.seconds, &figures.peakRiseKib) != 2) {
        std::fprintf(stderr, "load_bench: %s %s %s failed\n", decoder.c_str(), source.c_str(), path.c_str());
        std::exit(1);
    }
    return figures;
}

void writeRasterOrExit(const std::string& path, const char* driver, const RasterImage& image,
                       const std::vector<std::string>& options = {}) {
    std::string reason;
    if (writeRaster(path, driver, image, options, reason)) return;
    std::fprintf(stderr, "load_bench: %s: %s\n", path.c_str(), reason.c_str());
    std::exit(1);
}

// What GDAL's block cache may hold at the most while the loader reads.
constexpr double kGdalCacheMiB = 64;

struct RasterFile {
    const char* name;
    std::string path;
    std::string bitmap;  // the bitmap of the same picture
    bool elevation;
};

void writeRasterFiles(const RasterFile (&rasters)[4]) {
    const std::vector<int16_t> heights = terrain();
    if (!writeFileBytes(rasters[2].bitmap, terrainBitmap(heights))) std::exit(1);
    RasterImage elevation;
    elevation.width = elevation.height = kSide;
    elevation.type = RasterImage::Type::Int16;
    elevation.value = [&](int, int32_t i, int32_t j) { return heights[static_cast<size_t>(i) * kSide + j]; };
    RasterImage elevation16 = elevation;
    elevation16.type = RasterImage::Type::UInt16;
    writeRasterOrExit(rasters[1].path, "PNG", rasterOfGrid(noisyColours(kSide)));
    writeRasterOrExit(rasters[2].path, "PNG", elevation16);
    writeRasterOrExit(rasters[3].path, "GTiff", elevation, {"TILED=YES", "COMPRESS=DEFLATE", "PREDICTOR=2"});
}

// Each raster format loaded from disk by loadPixelGrid, against the bitmap of
// the same picture; the goal for its peak is the file, the grid, the fine
// heights of an elevation model and GDAL's cache.
void compareRasters(const char* self, const std::string& dir, const std::string& colourBitmap) {
    const RasterFile rasters[] = {
        {"BMP 24-bit", colourBitmap, colourBitmap, false},
        {"PNG 8-bit RGB", dir + "/rgb.png", colourBitmap, false},
        {"PNG 16-bit", dir + "/terrain.png", dir + "/terrain.bmp", true},
        {"GeoTIFF Int16", dir + "/terrain.tif", dir + "/terrain.bmp", true},
    };
    // Written by a child of its own: a child starts with the memory its
    // parent holds, which would hide the rise of the loads measured after.
    const pid_t writer = fork();
    if (writer == 0) {
        writeRasterFiles(rasters);
        _exit(0);
    }
    int status = 0;
    if (writer < 0 || waitpid(writer, &status, 0) != writer || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::exit(1);

    const double gridMiB = static_cast<double>(kSide) * kSide * sizeof(Sample) / (1 << 20);
    const double heightsMiB = static_cast<double>(kSide) * kSide * sizeof(float) / (1 << 20);
    std::printf("\nLoading a %d x %d raster from disk with loadPixelGrid, best of %d; against the bitmap of the same "
                "picture; goal = file + grid + fine heights + GDAL cache\n",
                kSide, kSide, kRepeats);
    std::printf("%-14s %10s %10s %10s %7s %12s %12s\n", "file", "size", "load", "its BMP", "ratio", "peak", "goal");
    for (const auto& raster : rasters) {
        const double fileMiB = static_cast<double>(std::filesystem::file_size(raster.path)) / (1 << 20);
        const Figures figures = runChild(self, "ours", "disk", raster.path);
        const Figures bitmap = runChild(self, "ours", "disk", raster.bitmap);
        const bool throughGdal = raster.path != raster.bitmap;
        const double goalMiB =
            fileMiB + gridMiB + (raster.elevation ? heightsMiB : 0) + (throughGdal ? kGdalCacheMiB : 0) + 1;
        std::printf("%-14s %6.1f MiB %7.1f ms %7.1f ms %6.2fx %8.1f MiB %8.1f MiB\n", raster.name, fileMiB,
                    figures.seconds * 1e3, bitmap.seconds * 1e3, figures.seconds / bitmap.seconds,
                    figures.peakRiseKib / 1024.0, goalMiB);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--measure") == 0) return measure(argv[2], argv[3], argv[4]);

    char dirPattern[] = "/tmp/load-bench-XXXXXX";
    if (!mkdtemp(dirPattern)) return 1;
    const std::string dir = dirPattern;
    const struct {
        const char* name;
        std::string path;
    } files[] = {{"24-bit", dir + "/rgb24.bmp"}, {"8-bit", dir + "/pal8.bmp"}};
    if (!writeFileBytes(files[0].path, picture24()) || !writeFileBytes(files[1].path, picture8())) return 1;

    const double gridMiB = static_cast<double>(kSide) * kSide * sizeof(Sample) / (1 << 20);
    std::printf("Loading a %d x %d picture, best of %d; MB/s of file bytes; peak = rise in peak memory\n", kSide,
                kSide, kRepeats);
    std::printf("%-7s %-6s %10s %10s %7s %12s %12s %12s\n", "file", "from", "ours MB/s", "stb MB/s", "ratio",
                "ours peak", "stb peak", "goal");
    for (const auto& file : files) {
        const double fileBytes = static_cast<double>(std::filesystem::file_size(file.path));
        const double goalMiB = fileBytes / (1 << 20) + gridMiB + 1;
        for (const char* source : {"memory", "disk"}) {
            const Figures ours = runChild(argv[0], "ours", source, file.path);
            const Figures stb = runChild(argv[0], "stb", source, file.path);
            std::printf("%-7s %-6s %10.0f %10.0f %6.2fx %8.1f MiB %8.1f MiB %8.1f MiB\n", file.name, source,
                        fileBytes / ours.seconds / 1e6, fileBytes / stb.seconds / 1e6, stb.seconds / ours.seconds,
                        ours.peakRiseKib / 1024.0, stb.peakRiseKib / 1024.0, goalMiB);
        }
    }
    compareRasters(argv[0], dir, files[0].path);
    std::filesystem::remove_all(dir);
    return 0;
}
