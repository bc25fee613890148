#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "grid/pixel_grid.h"

// A grid whose sample at (row i, column j) is colourAt(i, j).
PixelGrid gridOf(int32_t width, int32_t height, const std::function<Sample(int32_t, int32_t)>& colourAt);
PixelGrid solidGrid(int32_t width, int32_t height, uint8_t r, uint8_t g, uint8_t b);
// Every channel of every sample drawn at random from the seed: a rough,
// many-coloured relief, whose neighbouring cells differ in colour.
PixelGrid noisyGrid(int32_t width, int32_t height, unsigned seed);
// An elevation grid, black, whose fine height at (row i, column j) is
// heightAt(i, j).
PixelGrid elevationGrid(int32_t width, int32_t height, const std::function<double(int32_t, int32_t)>& heightAt);

// The names in a folder but "." and "..", hidden ones too.
std::set<std::string> namesIn(const std::string& folder);

// A fresh directory under the system's temporary directory, removed with
// everything in it at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    // Writes the grid as a 24-bit bitmap named name and returns its path.
    std::string writeBitmap(const std::string& name, const PixelGrid& grid) const;
    std::string writeBytes(const std::string& name, const std::vector<uint8_t>& bytes) const;

private:
    std::string dir_;
};
