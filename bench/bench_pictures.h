#pragma once

#include <cstdint>
#include <string>

#include "grid/pixel_grid.h"
#include "encoders/raster_encode.h"

// A deterministic noise source, so every run reads the same pictures.
struct Noise {
    uint32_t state = 2463534242u;
    uint8_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<uint8_t>(state);
    }
};

// Gradients with noise on top, side x side: content that neither compresses
// nor repeats. The same pixels on every call.
PixelGrid noisyColours(int32_t side);

// Rolling terrain from 0 to 4000 with a metre or two of noise, side x side,
// rows from the top, of the given type: an elevation model's values.
RasterImage rollingTerrain(int32_t side, RasterImage::Type type);

// rollingTerrain of side x side as an Int16 GeoTIFF written at path and
// read back as the viewer reads it; false with the reason when either fails.
bool loadRollingTerrainFile(const std::string& path, int32_t side, PixelGrid& grid, std::string& reason);
