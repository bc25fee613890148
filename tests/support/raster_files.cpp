/*
 * Makes raster files for tests and loads them back, turning the reasons that writeRaster and
 * loadPixelGrid report into exceptions, so that a broken fixture stops the test at once. bandOf
 * builds an image from a function, writeRasterFile puts an image on disk, and writeCutPng uses the
 * latter to make a damaged file.
 */
#include "support/raster_files.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "read/load_pixel_grid.h"

std::string writeRasterFile(const TempDir& dir, const std::string& name, const std::string& driver,
                            const RasterImage& image, const std::vector<std::string>& options) {
    const std::string file = dir.path(name);
    std::string reason;
    if (!writeRaster(file, driver, image, options, reason))
        throw std::runtime_error("cannot write " + file + ": " + reason);
    return file;
}

PixelGrid loadedGrid(const std::string& path) {
    PixelGrid grid;
    std::string reason;
    if (!loadPixelGrid(grid, path, reason)) throw std::runtime_error("cannot load " + path + ": " + reason);
    return grid;
}

RasterImage bandOf(int32_t width, int32_t height, RasterImage::Type type,
                   std::function<double(int32_t row, int32_t column)> value) {
    RasterImage image;
    image.width = width;
    image.height = height;
    image.type = type;
    // The band number is dropped; the lambda owns the function, so the image may outlive the
    // caller's copy.
    image.value = [value = std::move(value)](int, int32_t row, int32_t column) { return value(row, column); };
    return image;
}

std::string writeCutPng(const TempDir& dir, const std::string& name) {
    const std::string whole = writeRasterFile(dir, name + ".whole", "PNG", rasterOfGrid(solidGrid(64, 64, 1, 2, 3)));
    std::vector<uint8_t> bytes(std::filesystem::file_size(whole));
    std::FILE* file = std::fopen(whole.c_str(), "rb");
    const bool read = file && std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (file) std::fclose(file);
    // Removed before the result is checked, so that a failed read leaves no whole file behind
    // either.
    std::filesystem::remove(whole);
    if (!read) throw std::runtime_error("cannot read " + whole);
    bytes.resize(bytes.size() / 2);
    return dir.writeBytes(name, bytes);
}
