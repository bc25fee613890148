// The load of each format from disk through loadPixelGrid against GDAL's own
// read of the same file (GDALDatasetRasterIO of every band into one array),
// and where the time of a load goes, stage by stage. Each format is measured
// in a child process of its own, its loads and GDAL's taken in turn.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <cpl_conv.h>
#include <gdal.h>

#include "read/bmp_decode.h"
#include "encoders/bmp_encode.h"
#include "read/gdal_session.h"
#include "files/input_file.h"
#include "read/load_pixel_grid.h"
#include "encoders/raster_encode.h"
#include "bench_pictures.h"
#include "child_output.h"

namespace {

// stagedLoad takes this as the width and height of what it reads instead of asking the file, so it
// only suits files that main wrote at this side.
constexpr int32_t kSide = 4096;
constexpr int kRounds = 7;

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double timed(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return millisecondsSince(start);
}

// In a child, status 1 makes childOutput return nothing, so runChild in the parent then stops the
// whole benchmark as well.
void failAndExit(const std::string& what) {
    std::fprintf(stderr, "format_bench: %s\n", what.c_str());
    std::exit(1);
}

// GDAL's own read: every band of the file into one pixel-interleaved array
// of the first band's type.
void gdalRead(const std::string& path) {
    GdalDataset dataset(GDALOpen(path.c_str(), GA_ReadOnly));
    if (!dataset) failAndExit("GDAL cannot open " + path);
    const int bands = GDALGetRasterCount(dataset.get());
    const int w = GDALGetRasterXSize(dataset.get()), h = GDALGetRasterYSize(dataset.get());
    const GDALDataType type = GDALGetRasterDataType(GDALGetRasterBand(dataset.get(), 1));
    const int size = GDALGetDataTypeSizeBytes(type);
    // The cast comes first so that the whole product is computed in size_t and not in int.
    std::vector<uint8_t> values(static_cast<size_t>(w) * h * bands * size);
    // The spacings interleave the bands: for three byte bands at 4096 wide, a pixel is 3 bytes on,
    // a row 12288 and the next band 1. The null band list means the bands in file order.
    if (GDALDatasetRasterIO(dataset.get(), GF_Read, 0, 0, w, h, values.data(), w, h, type, bands, nullptr,
                            bands * size, GSpacing{w} * bands * size, size) != CE_None)
        failAndExit("GDAL cannot read " + path);
}

// The grid is created and destroyed inside the call, so a timing around it counts both, just as a
// timing of gdalRead counts its array.
void ourLoad(const std::string& path) {
    PixelGrid grid;
    std::string reason;
    if (!loadPixelGrid(grid, path, reason)) failAndExit(path + ": " + reason);
}

// The stages of a load one after the other on one thread, as the loader
// took them before it read in slices on several threads and converted each
// band as it came in, each timed on its own.
struct Stages {
    // In milliseconds. A stage that a format doesn't go through stays 0.
    double read = 0, allocate = 0, decode = 0, convert = 0, noData = 0, fineHeights = 0, flip = 0;
};

// Swaps rows in place from both ends towards the middle, so no second array is needed. With an odd
// height the middle row stays where it is.
template <typename Array>
void flipRows(Array& values, int32_t width, int32_t height) {
    const size_t w = static_cast<size_t>(width);
    for (int32_t i = 0, k = height - 1; i < k; ++i, --k)
        std::swap_ranges(values.begin() + i * w, values.begin() + (i + 1) * w, values.begin() + k * w);
}

Stages stagedLoad(const std::string& path) {
    Stages stages;
    FileBytes bytes;
    stages.read = timed([&] {
        InputFile file;
        std::string reason;
        if (!file.open(path, AcceptedFiles::FilesAndPipes, reason) ||
            !file.readUpTo(InputFile::kWholeFile, bytes, reason))
            failAndExit(path + ": " + reason);
    });
    // A bitmap goes through decodeBmp alone, so its whole decoding counts as convert and the
    // remaining stages stay 0.
    if (bytes[0] == 'B' && bytes[1] == 'M') {
        PixelGrid grid;
        std::string reason;
        stages.convert = timed([&] { decodeBmp(bytes.data(), bytes.size(), grid, reason, ShortData::White, 1); });
        return stages;
    }
    prepareGdal();
    PixelGrid grid;
    // GDAL opens the bytes already read, which keeps disk time out of decode. Declared before
    // dataset so that it is destroyed after it: the dataset reads from this path while it is open.
    const GdalMemoryFile file(bytes.data(), bytes.size(), "input");
    GdalDataset dataset;
    int bands = 0;
    bool elevation = false;
    stages.decode = timed([&] {
        dataset.reset(GDALOpenEx(file.path().c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, allowedRasterDrivers(),
                                 nullptr, nullptr));
        bands = GDALGetRasterCount(dataset.get());
        // A first band of another type than Byte makes the file an elevation model, which decides
        // the arrays, the read and the passes below.
        elevation = GDALGetRasterDataType(GDALGetRasterBand(dataset.get(), 1)) != GDT_Byte;
    });
    stages.allocate = timed([&] {
        grid = makePixelGrid(kSide, kSide);
        if (elevation) grid.fineHeights.resize(grid.samples.size());
    });
    const GSpacing w = kSide;
    // Added to the time of the open above. Heights arrive as floats from band 1. Colours go
    // straight into the samples: starting at r, one Sample between pixels and one byte between
    // bands, which relies on r, g and b lying next to each other. A fourth band is not read.
    stages.decode += timed([&] {
        int colourBands[] = {1, 2, 3};
        const CPLErr read =
            elevation ? GDALRasterIO(GDALGetRasterBand(dataset.get(), 1), GF_Read, 0, 0, kSide, kSide,
                                     grid.fineHeights.data(), kSide, kSide, GDT_Float32, 0, 0)
                      : GDALDatasetRasterIOEx(dataset.get(), GF_Read, 0, 0, kSide, kSide, &grid.samples[0].r, kSide,
                                              kSide, GDT_Byte, std::min(bands, 3), colourBands, sizeof(Sample),
                                              w * GSpacing{sizeof(Sample)}, 1, nullptr);
        if (read != CE_None) failAndExit("GDAL cannot read " + path);
    });
    if (!elevation) {
        // The read filled in only the colour bytes, so each sample is made anew from them.
        stages.convert = timed([&] {
            for (Sample& s : grid.samples) s = makeSample(s.r, s.g, s.b);
        });
    } else {
        // Starting from the infinities the wrong way round lets the first finite height set both
        // ends.
        float low = std::numeric_limits<float>::infinity(), high = -low;
        stages.noData = timed([&] {
            for (float& v : grid.fineHeights) {
                // Infinities become NaN too, and skipping them keeps them from stretching the
                // range that the next pass divides by.
                if (!std::isfinite(v)) {
                    v = std::numeric_limits<float>::quiet_NaN();
                    continue;
                }
                low = std::min(low, v);
                high = std::max(high, v);
            }
        });
        stages.fineHeights = timed([&] {
            const double range = double(high) - double(low);
            for (size_t k = 0; k < grid.fineHeights.size(); ++k) {
                float& v = grid.fineHeights[k];
                // Maps low to 0 and high to 255. With heights from 5 to 3999, 2002 gives 1997 *
                // 255 / 3994 = 127.5, kept as the fine height, while the grey level rounds to 128.
                // The cap stops rounding from carrying a value past 255 before it is narrowed to a
                // byte.
                v = static_cast<float>(std::min(255.0, (double(v) - low) * 255 / range));
                const auto level = static_cast<uint8_t>(std::lround(v));
                grid.samples[k] = makeSample(level, level, level);
            }
        });
    }
    // GDAL delivers the top row first and the grid wants the bottom one first. Samples and fine
    // heights share an index, so both must be turned or neither.
    stages.flip = timed([&] {
        flipRows(grid.samples, grid.width, grid.height);
        if (elevation) flipRows(grid.fineHeights, grid.width, grid.height);
    });
    return stages;
}

// In the child: kRounds rounds, each a load by the viewer, GDAL's read and
// the staged load in turn; prints the best of each.
int measure(const std::string& path) {
    // GDAL's set-up is not part of a load.
    prepareGdal();
    // An untimed load, so that first-time costs such as bringing the file into the page cache
    // don't fall on the first round.
    ourLoad(path);
    double ours = 1e300, gdal = 1e300;
    Stages best;
    double bestStaged = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        // Odd rounds let GDAL go first, so that neither side gains from a fixed place in the
        // order.
        const bool gdalFirst = round % 2 == 1;
        if (gdalFirst) gdal = std::min(gdal, timed([&] { gdalRead(path); }));
        ours = std::min(ours, timed([&] { ourLoad(path); }));
        if (!gdalFirst) gdal = std::min(gdal, timed([&] { gdalRead(path); }));
        const Stages stages = stagedLoad(path);
        const double total = stages.read + stages.allocate + stages.decode + stages.convert + stages.noData +
                             stages.fineHeights + stages.flip;
        // The stages are kept together from the round with the lowest total, not as the best of
        // each stage, so the printed columns belong to one real load.
        if (total < bestStaged) {
            bestStaged = total;
            best = stages;
        }
    }
    // runChild scans these nine numbers by position, so the order here and there must change
    // together.
    std::printf("%.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f\n", ours, gdal, best.read, best.allocate, best.decode,
                best.convert, best.noData, best.fineHeights, best.flip);
    return 0;
}

struct Figures {
    double ours = 0, gdal = 0;
    Stages stages;
};

Figures runChild(const char* self, const std::string& path) {
    const std::string text = childOutput(self, {"--measure", path});
    Figures f;
    Stages& s = f.stages;
    // A child that failed gives empty text, which can't yield nine numbers and so ends up here
    // too.
    if (std::sscanf(text.c_str(), "%lf %lf %lf %lf %lf %lf %lf %lf %lf", &f.ours, &f.gdal, &s.read, &s.allocate, &s.decode,
                    &s.convert, &s.noData, &s.fineHeights, &s.flip) != 9)
        failAndExit("measuring " + path + " failed");
    return f;
}

void writeRasterOrExit(const std::string& path, const char* driver, const RasterImage& image,
                       const std::vector<std::string>& options = {}) {
    std::string reason;
    if (!writeRaster(path, driver, image, options, reason)) failAndExit(path + ": " + reason);
}

}  // namespace

int main(int argc, char** argv) {
    // The same program serves as parent and child. This must come before the files are made, or
    // each child would write its own set and start children in turn.
    if (argc == 3 && std::strcmp(argv[1], "--measure") == 0) return measure(argv[2]);
    // Keeps GDAL from leaving .aux.xml files beside the rasters.
    CPLSetConfigOption("GDAL_PAM_ENABLED", "NO");

    char dirPattern[] = "/tmp/format-bench-XXXXXX";
    if (!mkdtemp(dirPattern)) return 1;
    const std::string dir = dirPattern;
    const struct {
        const char* format;
        std::string path;
    } files[] = {{"tiff", dir + "/terrain.tif"},
                 {"tiff-deflate", dir + "/terrain-deflate.tif"},
                 {"png16", dir + "/terrain.png"},
                 {"png8", dir + "/colour.png"},
                 {"bmp", dir + "/colour.bmp"}};
    {
        // The block frees this grid before the first child starts, so the parent doesn't hold it
        // during the measurements.
        const PixelGrid colours = noisyColours(kSide);
        writeRasterOrExit(files[0].path, "GTiff", rollingTerrain(kSide, RasterImage::Type::Int16));
        writeRasterOrExit(files[1].path, "GTiff", rollingTerrain(kSide, RasterImage::Type::Int16),
                          {"TILED=YES", "COMPRESS=DEFLATE", "PREDICTOR=2"});
        // PNG has no signed samples. The terrain stays between 5 and 3999, so UInt16 holds the
        // same values as Int16.
        writeRasterOrExit(files[2].path, "PNG", rollingTerrain(kSide, RasterImage::Type::UInt16));
        writeRasterOrExit(files[3].path, "PNG", rasterOfGrid(colours));
        if (!writeFileBytes(files[4].path, encodeBmp24(colours))) failAndExit("cannot write " + files[4].path);
    }

    std::printf("Stages of a load one after the other on one thread, as the loader took them before, best of %d (ms): read = the file's bytes, allocate = the "
                "grid and fine heights, decode = GDAL's open and read, convert = samples from colours, no-data = "
                "the no-data pass, fine = fine heights and their grey, flip = rows turned bottom-up\n",
                kRounds);
    std::printf("%-13s %8s %8s %8s %8s %8s %8s %8s\n", "format", "read", "allocate", "decode", "convert", "no-data",
                "fine", "flip");
    // The comparison lines wait here until the table is complete, so they don't break up its rows.
    std::vector<std::string> lines;
    for (const auto& file : files) {
        const Figures f = runChild(argv[0], file.path);
        const Stages& s = f.stages;
        std::printf("%-13s %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f\n", file.format, s.read, s.allocate, s.decode,
                    s.convert, s.noData, s.fineHeights, s.flip);
        char line[160];
        // The ratio is the viewer's time over GDAL's: 50 ms against 100 ms prints 0.50x, so below
        // 1 the viewer is faster.
        std::snprintf(line, sizeof line, "load 4096 %s: %.0f ms, GDAL read %.0f ms: %.2fx", file.format, f.ours,
                      f.gdal, f.ours / f.gdal);
        lines.push_back(line);
        // Shows each row as soon as its format is measured, even when the output goes to a pipe.
        std::fflush(stdout);
    }
    for (const std::string& line : lines) std::printf("%s\n", line.c_str());
    std::filesystem::remove_all(dir);
    return 0;
}
