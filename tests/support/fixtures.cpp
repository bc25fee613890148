/*
 * Builds test inputs: pixel grids filled from functions of row and column, and files in a
 * temporary directory that lasts as long as its TempDir. Solid and noisy grids go through gridOf,
 * while elevationGrid fills the separate fine heights. writeBitmap encodes a grid and hands the
 * bytes to writeBytes, which throws on failure.
 */
#include "support/fixtures.h"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>

#include <dirent.h>

#include "encoders/bmp_encode.h"

PixelGrid gridOf(int32_t width, int32_t height, const std::function<Sample(int32_t, int32_t)>& colourAt) {
    PixelGrid grid = makePixelGrid(width, height);
    for (int32_t i = 0; i < height; ++i)
        for (int32_t j = 0; j < width; ++j) grid.row(i)[j] = colourAt(i, j);
    return grid;
}

PixelGrid solidGrid(int32_t width, int32_t height, uint8_t r, uint8_t g, uint8_t b) {
    return gridOf(width, height, [&](int32_t, int32_t) { return makeSample(r, g, b); });
}

PixelGrid elevationGrid(int32_t width, int32_t height, const std::function<double(int32_t, int32_t)>& heightAt) {
    PixelGrid grid = makePixelGrid(width, height);
    // One height for each sample, so that indexOf serves both lists.
    grid.fineHeights.resize(grid.samples.size());
    for (int32_t i = 0; i < height; ++i)
        for (int32_t j = 0; j < width; ++j) grid.fineHeights[grid.indexOf(i, j)] = static_cast<float>(heightAt(i, j));
    return grid;
}

PixelGrid noisyGrid(int32_t width, int32_t height, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    // The generator runs on from sample to sample, so the picture depends on the order in which
    // gridOf visits them.
    return gridOf(width, height, [&](int32_t, int32_t) {
        return makeSample(uint8_t(byte(random)), uint8_t(byte(random)), uint8_t(byte(random)));
    });
}

std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    DIR* dir = opendir(folder.c_str());
    // A folder that cannot be opened ends the loop at once and gives an empty set.
    while (dirent* entry = dir ? readdir(dir) : nullptr)
        if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") names.insert(entry->d_name);
    if (dir) closedir(dir);
    return names;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "reliefscope-test-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so pattern holds the real name afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
}

TempDir::~TempDir() { std::filesystem::remove_all(dir_); }

std::string TempDir::writeBitmap(const std::string& name, const PixelGrid& grid) const {
    return writeBytes(name, encodeBmp24(grid));
}

std::string TempDir::writeBytes(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const std::string file = path(name);
    if (!writeFileBytes(file, bytes)) throw std::runtime_error("cannot write " + file);
    return file;
}
