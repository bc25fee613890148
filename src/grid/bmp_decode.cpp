#include "grid/bmp_decode.h"

#include <new>

#include "grid/bmp_layout.h"
#include "grid/bmp_plain_rows.h"
#include "grid/bmp_rle.h"

bool decodeBmp(const uint8_t* bytes, size_t size, PixelGrid& grid, std::string& reason) {
    BmpLayout layout;
    if (!readBmpLayout(bytes, size, layout, reason)) return false;
    PixelGrid decoded;
    try {
        decoded = makePixelGrid(layout.width, layout.height);
    } catch (const std::bad_alloc&) {
        reason = "not enough memory for a picture of " + std::to_string(layout.width) + " x " +
                 std::to_string(layout.height) + " pixels";
        return false;
    }
    if (layout.encoding == PixelEncoding::Plain)
        decodePlainRows(bytes, size, layout, decoded);
    else
        decodeRleRows(bytes, size, layout, decoded);
    grid = std::move(decoded);
    return true;
}
