/*
 * Reads a binary PPM and compares it with a loaded grid, describing the first mismatch in words a
 * test can print. A malformed picture shows up as failed expectations in readPpm, which still
 * returns what it read; firstDifference relies on the byte count matching the stated size.
 */
#include "grid/ppm_picture.h"

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

Ppm readPpm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    Ppm ppm;
    in >> magic >> ppm.width >> ppm.height >> maxValue;
    // Takes exactly the one whitespace byte that ends the header. Skipping whitespace here would
    // also swallow first pixel bytes that happen to look like it.
    in.get();
    ppm.rgb.assign(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(magic, "P6") << path;
    EXPECT_EQ(maxValue, 255) << path;
    EXPECT_EQ(ppm.rgb.size(), static_cast<size_t>(ppm.width) * ppm.height * 3) << path;
    return ppm;
}

std::string firstDifference(const PixelGrid& grid, const Ppm& expected) {
    if (grid.width != expected.width || grid.height != expected.height)
        return "size " + std::to_string(grid.width) + " x " + std::to_string(grid.height);
    // The padding is the remainder itself: width 5 gives 6, width 7 gives 10.
    if (grid.paddedWidth != grid.width + grid.width % 4) return "paddedWidth " + std::to_string(grid.paddedWidth);
    for (int32_t i = 0; i < grid.height; ++i)
        for (int32_t j = 0; j < grid.width; ++j) {
            // The picture's top row comes first in the PPM, last in the grid.
            const uint8_t* p = &expected.rgb[(static_cast<size_t>(grid.height - 1 - i) * grid.width + j) * 3];
            const Sample& s = grid.at(i, j);
            if (s.r != p[0] || s.g != p[1] || s.b != p[2] || s.h != (p[0] + p[1] + p[2]) / 3)
                return "row " + std::to_string(i) + " column " + std::to_string(j) + ": got " + std::to_string(s.r) +
                       "," + std::to_string(s.g) + "," + std::to_string(s.b) + " want " + std::to_string(p[0]) + "," +
                       std::to_string(p[1]) + "," + std::to_string(p[2]);
        }
    return "";
}

