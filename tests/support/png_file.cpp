/*
 * Reads a PNG through libpng's simplified interface, header first and then pixels, and fills in
 * the result only once both steps have succeeded, so a failure leaves it empty.
 */
#include "support/png_file.h"

#include <png.h>

PngPixels readPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    PngPixels pixels;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return pixels;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return pixels;
    pixels.width = static_cast<int>(image.width);
    pixels.height = static_cast<int>(image.height);
    pixels.rgb = std::move(rgb);
    return pixels;
}
