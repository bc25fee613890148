// Frames pinned to the bit: a handful of views, several consecutive frames
// each, whose colour and depth buffers must hash to what the viewer drew
// when they were recorded. Any change to what the cells are made of, how
// they are walked, cached, culled or turned shows here first.
#include <cctype>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <functional>
#include <ostream>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame_context.h"
#include "terrain/colour_ramp.h"
#include "grid/grid_pyramid.h"
#include "read/load_pixel_grid.h"
#include "render/relief_frame.h"
#include "support/fixtures.h"
#include "support/frame_readback.h"
#include "support/raster_files.h"

namespace {

// The viewer's whole window.
constexpr int kWindow = 640;
constexpr int kFrames = 3;

uint64_t fnv1a(uint64_t hash, const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t k = 0; k < size; ++k) hash = (hash ^ bytes[k]) * 0x100000001b3ull;
    return hash;
}

uint64_t frameHash() {
    const std::vector<uint8_t> colours = readColours(kWindow);
    const std::vector<uint32_t> depths = readDepths(kWindow);
    uint64_t hash = fnv1a(0xcbf29ce484222325ull, colours.data(), colours.size());
    return fnv1a(hash, depths.data(), depths.size() * sizeof(uint32_t));
}

// Rolling ground in smoothly changing colours; 97 columns by default, so
// that the padded width the view is centred on differs from the width
// walked.
PixelGrid rolling(int32_t width = 97, int32_t height = 83) {
    return gridOf(width, height, [](int32_t i, int32_t j) {
        const double h = 127.5 + 60 * std::sin(i * 0.21) * std::cos(j * 0.17) + 50 * std::sin((i + 2 * j) * 0.05);
        const auto channel = [](double v) {
            return static_cast<uint8_t>(std::lround(std::fmin(255, std::fmax(0, v))));
        };
        return makeSample(channel(h + 40 * std::sin(j * 0.1)), channel(h), channel(255 - h + 30 * std::cos(i * 0.13)));
    });
}

// Heights for rolling's colours that end before it on both sides, so that
// the cells reaching past them are left out.
PixelGrid shorterHeights() {
    return gridOf(71, 64, [](int32_t i, int32_t j) {
        const auto h = static_cast<uint8_t>((i * 7 + j * 5 + (i * j) % 23) % 256);
        return makeSample(h, h, h);
    });
}

// An elevation model read from a GeoTIFF, with holes of every kind: the
// file's no-data value, NaN and both infinities.
PixelGrid elevationWithHoles(const TempDir& dir) {
    RasterImage image = bandOf(61, 53, RasterImage::Type::Float32, [](int32_t i, int32_t j) {
        if ((i - 20) * (i - 20) + (j - 15) * (j - 15) < 30) return -9999.0;
        if (i == 40 && j > 10 && j < 50) return std::numeric_limits<double>::quiet_NaN();
        if (j == 45 && i < 20) return std::numeric_limits<double>::infinity();
        if (i == 5 && j == 5) return -std::numeric_limits<double>::infinity();
        return -120.5 + 0.75 * i + 40 * std::sin(j * 0.3) + 25 * std::cos(i * 0.2);
    });
    image.noData = -9999;
    PixelGrid grid;
    std::string reason;
    const std::string path = writeRasterFile(dir, "holes.tif", "GTiff", image);
    if (!loadPixelGrid(grid, path, reason)) ADD_FAILURE() << path << ": " << reason;
    return grid;
}

struct Fixtures {
    TempDir dir;
    PixelGrid rolling = ::rolling();
    // Enough points for the arrays to be built on several threads, and 257
    // of them a row, which the arrays store with padding.
    PixelGrid wide = ::rolling(257, 301);
    PixelGrid shorterHeights = ::shorterHeights();
    PixelGrid elevation = elevationWithHoles(dir);
    GridPyramid rollingLevels = buildGridPyramid(rolling, 1);
    GridPyramid elevationLevels = buildGridPyramid(elevation, 1);
    // Below sea level in part, so the terrain ramp goes blue there.
    ColourRamp terrain = builtInRamp("terrain", elevation.elevation, true);
    ColourRamp viridis = builtInRamp("viridis", elevation.elevation, false);
    ColourRamp grey = builtInRamp("grey", ElevationRange{}, false);
    // Absolute and percent stops, and a colour for no data.
    ColourRamp withNoData{"file", {{-50, false, {20, 40, 200}}, {40, true, {240, 200, 30}}, {0, false, {10, 250, 10}},
                                   {100, true, {250, 250, 250}}}, true, {255, 0, 255}};
};

const Fixtures& fixtures() {
    static const Fixtures made;
    return made;
}

// The viewer's start on a picture: the whole of it in sight, turning on
// all three axes.
ReliefView base(const PixelGrid& primary, const PixelGrid* heights = nullptr) {
    ReliefView view = startingReliefView(primary, heights);
    view.cellsPerUnit = 70;
    view.heightDivisor = 6;
    view.spinX = 0.004;
    view.spinY = -0.003;
    view.spinZ = 0.05;
    return view;
}

ReliefView changed(ReliefView view, const std::function<void(ReliefView&)>& change) {
    change(view);
    return view;
}

struct Scene {
    const char* name;
    std::function<ReliefView(const Fixtures&)> view;
    uint64_t hashes[kFrames];
};

const Scene kScenes[] = {
    {"filled", [](const Fixtures& f) { return base(f.rolling); },
     {0x17c6456dba3c7371, 0xc0f6cef0ec239d8b, 0xe991a03a31a4a210}},
    {"wire", [](const Fixtures& f) { return changed(base(f.rolling), [](ReliefView& v) { v.wireframe = true; }); },
     {0x8698e5207d3d9a31, 0x0b1d728949e282b2, 0xb02d0b80354b8d81}},
    {"filled step 2", [](const Fixtures& f) { return changed(base(f.rolling), [](ReliefView& v) { v.step = 2; }); },
     {0x15c125634852b512, 0x39b339810f0d58aa, 0xece7b8a0b4432424}},
    {"wire step 3",
     [](const Fixtures& f) {
         return changed(base(f.rolling), [](ReliefView& v) { v.step = 3, v.wireframe = true; });
     },
     {0x0f54d0bfabbbd798, 0x0e29c7f8b7b3ed46, 0x9fcacf1ace964beb}},
    {"shaded", [](const Fixtures& f) { return changed(base(f.rolling), [](ReliefView& v) { v.shaded = true; }); },
     {0x6674af3f2217f6de, 0x0e1eaf2d2bf66a8c, 0x3a1b24f4dd2859af}},
    {"shaded wire step 2",
     [](const Fixtures& f) {
         return changed(base(f.rolling), [](ReliefView& v) { v.shaded = true, v.wireframe = true, v.step = 2; });
     },
     {0xa13f24ca70cb366a, 0x84b293c0616706ea, 0x74f4a75eb6b4e480}},
    {"height grid", [](const Fixtures& f) { return base(f.rolling, &f.shorterHeights); },
     {0x73f1f87e7dadcac8, 0x4a158b673a1cad5f, 0x970c968820fc255b}},
    {"height grid wire step 2",
     [](const Fixtures& f) {
         return changed(base(f.rolling, &f.shorterHeights), [](ReliefView& v) { v.wireframe = true, v.step = 2; });
     },
     {0x9b61aeb4ebe6ee28, 0x09f88bf7ae5b5d6a, 0x157e52d7dc2f2fe8}},
    {"elevation with holes",
     [](const Fixtures& f) { return changed(base(f.elevation), [](ReliefView& v) { v.cellsPerUnit = 45; }); },
     {0xffb27874b31d33bf, 0xce56a02b2d3a5c32, 0xc0d79f2d5be97481}},
    {"elevation with holes shaded wire",
     [](const Fixtures& f) {
         return changed(base(f.elevation),
                        [](ReliefView& v) { v.shaded = true, v.wireframe = true, v.cellsPerUnit = 45; });
     },
     {0xb4e63081bf382a82, 0xee31ffeed6a25c80, 0xb0c5b9cc71f52688}},
    {"colours over heights with holes, shaded",
     [](const Fixtures& f) { return changed(base(f.rolling, &f.elevation), [](ReliefView& v) { v.shaded = true; }); },
     {0x3f60d5a14761f897, 0x4e8847c287898491, 0xfcc6c519fc0337ff}},
    // Much of the relief out of the window and turning fast, so that what
    // is culled changes from frame to frame.
    {"zoomed and panned",
     [](const Fixtures& f) {
         return changed(base(f.rolling), [](ReliefView& v) {
             v.cellsPerUnit = 22, v.centerX = 30, v.centerY = 61, v.spinX = 0.02, v.spinY = 0.03, v.spinZ = 0.25;
         });
     },
     {0x02f174aefe8755b0, 0xc1874081176bc3e4, 0x6e7bac024f67b9d8}},
    {"zoomed and panned wire over heights with holes",
     [](const Fixtures& f) {
         return changed(base(f.rolling, &f.elevation), [](ReliefView& v) {
             v.cellsPerUnit = 16, v.centerX = 20, v.centerY = 10, v.spinX = -0.03, v.spinY = 0.04, v.spinZ = 0.2,
             v.wireframe = true;
         });
     },
     {0x56a9fdda0cf11f48, 0x9440edc8f8e36f10, 0xad7fcd95e6e59d49}},
    // A zoom past zero turns the relief through the origin.
    {"mirrored shaded",
     [](const Fixtures& f) {
         return changed(base(f.rolling), [](ReliefView& v) { v.cellsPerUnit = -60, v.shaded = true; });
     },
     {0xed33584efb7e34df, 0x1e2b00ec904acf33, 0x6ca8b0b08d41d04c}},
    {"inside out wire",
     [](const Fixtures& f) {
         return changed(base(f.rolling), [](ReliefView& v) { v.heightDivisor = -5, v.wireframe = true; });
     },
     {0x024b5bd74f8e87c8, 0x9c0bf3cff4aace58, 0x4ff1ca6d89564a2b}},
    // Lights and ramps, each switched on alone.
    {"shaded by a low light from the south-east",
     [](const Fixtures& f) {
         return changed(base(f.rolling), [](ReliefView& v) { v.shaded = true, v.light = Light{135, 20, false}; });
     },
     {0xf02d353da1850740, 0xc23e13976c57964c, 0xb9e37874965cadd5}},
    {"shaded by a multidirectional light",
     [](const Fixtures& f) {
         return changed(base(f.rolling), [](ReliefView& v) { v.shaded = true, v.light.multidirectional = true; });
     },
     {0xd810e3ca0f743035, 0xdcba879aadf949b4, 0xaf380f55fdfb825f}},
    {"terrain ramp over holes, shaded",
     [](const Fixtures& f) {
         return changed(base(f.elevation),
                        [&](ReliefView& v) { v.ramp = &f.terrain, v.shaded = true, v.cellsPerUnit = 45; });
     },
     {0xb4f6077781ac9c1e, 0xea9b41ccc6956066, 0xcd57ec78bc9baf0f}},
    {"viridis ramp over shorter heights with holes",
     [](const Fixtures& f) {
         return changed(base(f.rolling, &f.elevation), [&](ReliefView& v) { v.ramp = &f.viridis; });
     },
     {0x47ba6eb9e64f7d88, 0x532345e9c472b681, 0x6c974ba78fcd895a}},
    {"grey ramp on a picture, wire",
     [](const Fixtures& f) {
         return changed(base(f.rolling), [&](ReliefView& v) { v.ramp = &f.grey, v.wireframe = true; });
     },
     {0x40a67ac3bab9da02, 0x0e91818c085e0b29, 0x206bbde91eccd0cd}},
    {"colour file with a no-data colour, shaded",
     [](const Fixtures& f) {
         return changed(base(f.elevation), [&](ReliefView& v) {
             v.ramp = &f.withNoData, v.shaded = true, v.cellsPerUnit = 45, v.light.multidirectional = true;
         });
     },
     {0x924151568db3d6bf, 0x6c2f56debe4b8808, 0x0477cb8e0885e2cd}},
    {"a picture built on several threads, shaded",
     [](const Fixtures& f) {
         return changed(base(f.wide), [](ReliefView& v) { v.cellsPerUnit = 180, v.shaded = true; });
     },
     {0xb915079bba824fe1, 0x137d6369368596f9, 0xc3c5db38f8a258ee}},
    {"a picture built on several threads, wire, zoomed in",
     [](const Fixtures& f) {
         return changed(base(f.wide), [](ReliefView& v) { v.cellsPerUnit = 60, v.wireframe = true, v.spinZ = 0.01; });
     },
     {0x5d38a5d391c1aefb, 0x19636cc2f5787042, 0x67c832d0d9ac3373}},
    // Small in the window, so that a coarser level of the pyramids is drawn.
    {"map view of a coarser level",
     [](const Fixtures& f) {
         return changed(base(f.rolling), [&](ReliefView& v) {
             v.mode = ViewMode::Map, v.primaryPyramid = &f.rollingLevels, v.cellsPerUnit = 500, v.shaded = true;
         });
     },
     {0x3bd46f8b9e73c001, 0xe5ec2c7cb9c99a89, 0xa356af190e86a383}},
    {"map view of colours over heights with holes, wire",
     [](const Fixtures& f) {
         return changed(base(f.rolling, &f.elevation), [&](ReliefView& v) {
             v.mode = ViewMode::Map, v.primaryPyramid = &f.rollingLevels, v.heightPyramid = &f.elevationLevels;
             v.cellsPerUnit = 400, v.wireframe = true;
         });
     },
     {0xb71535b251c9c6ea, 0x71224f2b6ae5ed1e, 0x0f5d46872af59ca8}},
};

void PrintTo(const Scene& scene, std::ostream* out) { *out << scene.name; }

enum class Path { Culled, Unculled, CellByCell };
const char* const kPathNames[] = {" from the arrays, culled", " from the arrays, unculled", " cell by cell"};

// As the table writes them, to be pasted there when a change of the
// frames is meant.
std::string hashList(const uint64_t* hashes) {
    std::string list = "{";
    for (int frame = 0; frame < kFrames; ++frame) {
        char text[19];
        std::snprintf(text, sizeof text, "0x%016" PRIx64, hashes[frame]);
        list += (frame ? ", " : "") + std::string(text);
    }
    return list + "}";
}

class GoldenFrameTest : public testing::TestWithParam<Scene> {
protected:
    void SetUp() override { prepareFrameContext(kWindow); }
};

// Each frame starts from the attitude the one before left, tilted as the
// viewer starts; the cached paths keep one cache over all of them.
TEST_P(GoldenFrameTest, FramesAreThoseRecorded) {
    const Scene& scene = GetParam();
    const ReliefView view = scene.view(fixtures());
    for (Path path : {Path::Culled, Path::Unculled, Path::CellByCell}) {
        Orientation orientation;
        orientation.rotate(60, {1, 0, 0});
        CellCache cells;
        uint64_t hashes[kFrames];
        for (int frame = 0; frame < kFrames; ++frame) {
            if (path == Path::CellByCell)
                renderFrameCellByCell(view, orientation);
            else
                renderFrame(view, orientation, cells, path == Path::Culled ? Culling::On : Culling::Off);
            hashes[frame] = frameHash();
        }
        EXPECT_EQ(hashList(hashes), hashList(scene.hashes)) << scene.name << kPathNames[int(path)];
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, GoldenFrameTest, testing::ValuesIn(kScenes),
                         [](const testing::TestParamInfo<Scene>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

}  // namespace
