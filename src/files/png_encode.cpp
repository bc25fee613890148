/*
 * Encodes a picture as a PNG through libpng into a stream that the caller owns and closes.
 * writePng checks the pixel count, creates libpng's structs and hands them to encode, which sets
 * the jump target before it makes any other libpng call. An error in there reaches onPngError,
 * which fills the caller's reason and jumps back, so that encode returns false and writePng still
 * frees the structs.
 */
#include "files/png_encode.h"

#include <cerrno>
#include <csetjmp>
#include <cstring>

#include <png.h>

namespace {

// libpng ends an error by jumping back to writePng's setjmp; the message is
// kept first.
[[noreturn]] void onPngError(png_structp png, png_const_charp message) {
    auto* reason = static_cast<std::string*>(png_get_error_ptr(png));
    // Null until png_init_io has run, so an earlier error is told in libpng's own words.
    auto* file = static_cast<std::FILE*>(png_get_io_ptr(png));
    // Kept before the strings are built, since allocating them may change errno.
    const int error = errno;
    *reason = file && std::ferror(file) ? std::string("cannot write: ") + std::strerror(error)
                                        : std::string("cannot make the PNG: ") + message;
    png_longjmp(png, 1);
}

// Without a handler of its own, libpng prints warnings to stderr.
void onPngWarning(png_structp, png_const_charp) {}

// Between setjmp and a jump back nothing may need destroying: only plain
// values here.
bool encode(png_structp png, png_infop info, std::FILE* file, const RgbPicture& picture) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    const size_t rowBytes = static_cast<size_t>(picture.width) * 3;
    // The picture holds its bottom row first: with a height of 3, rows 2, 1 and 0 are written in
    // that order.
    for (int32_t row = picture.height - 1; row >= 0; --row)
        png_write_row(png, picture.rgb.data() + static_cast<size_t>(row) * rowBytes);
    png_write_end(png, info);
    return true;
}

}  // namespace

bool writePng(std::FILE* file, const RgbPicture& picture, std::string& reason) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgb.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 3) {
        reason = "cannot make the PNG: no pixels";
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &reason, onPngError, onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        reason = "cannot make the PNG: out of memory";
        return false;
    }
    const bool written = encode(png, info, file, picture);
    png_destroy_write_struct(&png, &info);
    return written;
}
