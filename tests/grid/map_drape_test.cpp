// Colours laid over heights by map position.
#include <gtest/gtest.h>

#include "read/load_pixel_grid.h"
#include "terrain/map_drape.h"
#include "support/fixtures.h"
#include "support/raster_files.h"

namespace {

constexpr double kLeft = 500000, kTop = 5000000;

// Heights of 20 x 20 pixels of 30 m.
PixelGrid demOfThirtyMetres(const TempDir& dir) {
    RasterImage dem = bandOf(20, 20, RasterImage::Type::Int16, [](int32_t i, int32_t j) { return i + j; });
    dem.crs = "EPSG:32631";
    dem.geoTransform = std::array<double, 6>{kLeft, 30, 0, kTop, 0, -30};
    return loadedGrid(writeRasterFile(dir, "dem.tif", "GTiff", dem));
}

TEST(MapDrape, ColoursLandWhereTheirMapPositionSays) {
    TempDir dir;
    const PixelGrid heights = demOfThirtyMetres(dir);
    // 10 m pixels, 90 m east and 60 m south of the heights' corner: three
    // height pixels across and two down. Red counts columns and green rows,
    // which bilinear interpolation leaves as they are away from the edges.
    RasterImage photo;
    photo.width = photo.height = 48;
    photo.bands = 3;
    photo.value = [](int band, int32_t i, int32_t j) { return band == 0 ? j : band == 1 ? i : 200; };
    photo.crs = "EPSG:32631";
    photo.geoTransform = std::array<double, 6>{kLeft + 90, 10, 0, kTop - 60, 0, -10};
    const PixelGrid colours = loadedGrid(writeRasterFile(dir, "photo.tif", "GTiff", photo));
    ASSERT_TRUE(placedOnTheMap(colours) && placedOnTheMap(heights));

    PixelGrid draped;
    std::string reason;
    ASSERT_TRUE(drapeByMapPosition(colours, heights, draped, reason)) << reason;
    ASSERT_EQ(draped.width, 20);
    ASSERT_EQ(draped.height, 20);
    EXPECT_TRUE(draped.fineHeights.empty());
    for (int32_t i = 0; i < 20; ++i)
        for (int32_t j = 0; j < 20; ++j) {
            SCOPED_TRACE(testing::Message() << "row from the top " << i << ", column " << j);
            // Grid rows count from the bottom.
            const Sample& s = draped.at(19 - i, j);
            const bool covered = i >= 2 && i <= 17 && j >= 3 && j <= 18;
            if (!covered) {
                EXPECT_EQ(s.r, kUncoveredSample.r);
                EXPECT_EQ(s.g, kUncoveredSample.g);
                EXPECT_EQ(s.b, kUncoveredSample.b);
                continue;
            }
            EXPECT_EQ(s.b, 200);
            // The middle of the height pixel over the colours' pixels.
            if (i > 2 && i < 17 && j > 3 && j < 18) {
                EXPECT_EQ(s.r, 3 * (j - 3) + 1);
                EXPECT_EQ(s.g, 3 * (i - 2) + 1);
                EXPECT_EQ(s.h, (s.r + s.g + s.b) / 3);
            }
        }
}

TEST(MapDrape, PairsOfDifferentSizesBySampleIndexSaySo) {
    EXPECT_EQ(pairingNote(solidGrid(30, 20, 1, 1, 1), solidGrid(10, 40, 1, 1, 1)),
              "paired pixel by pixel from the bottom-left; 30 x 20 of colours over 10 x 40 of heights");
    EXPECT_EQ(pairingNote(solidGrid(10, 40, 1, 1, 1), solidGrid(10, 40, 2, 2, 2)), "");
    TempDir dir;
    EXPECT_FALSE(placedOnTheMap(loadedGrid(dir.writeBitmap("plain.bmp", solidGrid(4, 4, 1, 1, 1)))));
    EXPECT_TRUE(placedOnTheMap(demOfThirtyMetres(dir)));
}

}  // namespace
