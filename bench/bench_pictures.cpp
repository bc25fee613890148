/*
 * Computes each pixel from its row and column plus a little noise. Both generators start a Noise
 * of their own from its fixed state, so an earlier call can't change a later picture. The file
 * helper chains terrain, writer and loader, and a failed write skips the load and leaves its
 * reason in place.
 */
#include "bench_pictures.h"

#include <cmath>
#include <memory>
#include <vector>

#include "read/load_pixel_grid.h"

PixelGrid noisyColours(int32_t side) {
    Noise noise;
    PixelGrid grid = makePixelGrid(side, side);
    // Whole division, so side must be at least 256. At 4096 scale is 16 and j / scale runs from 0
    // to 255; noise of up to 31 can pass 255, and the cast then wraps, 286 becoming 30.
    const int32_t scale = side / 256;
    for (int32_t i = 0; i < side; ++i)
        for (int32_t j = 0; j < side; ++j)
            grid.row(i)[j] = makeSample(static_cast<uint8_t>(j / scale + noise.next() % 32),
                                        static_cast<uint8_t>(i / scale + noise.next() % 32), noise.next());
    return grid;
}

RasterImage rollingTerrain(int32_t side, RasterImage::Type type) {
    const size_t w = static_cast<size_t>(side);
    auto values = std::make_shared<std::vector<int16_t>>(w * w);
    Noise noise;
    const double scale = side / 4096.0;
    for (size_t i = 0; i < w; ++i)
        for (size_t j = 0; j < w; ++j)
            (*values)[i * w + j] = static_cast<int16_t>(2000 + 1000 * std::sin(i / (300.0 * scale)) +
                                                        995 * std::cos(j / (170.0 * scale)) + noise.next() % 5);
    RasterImage image;
    image.width = image.height = side;
    image.type = type;
    // The lambda shares ownership of the values, so they outlive this function.
    image.value = [values, w](int, int32_t i, int32_t j) { return (*values)[static_cast<size_t>(i) * w + j]; };
    return image;
}

bool loadRollingTerrainFile(const std::string& path, int32_t side, PixelGrid& grid, std::string& reason) {
    return writeRaster(path, "GTiff", rollingTerrain(side, RasterImage::Type::Int16), {}, reason) &&
           loadPixelGrid(grid, path, reason);
}
