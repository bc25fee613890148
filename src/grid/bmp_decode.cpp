/*
 * Decodes a bitmap in stages: the header gives a layout, the layout sizes a grid, and the decoder
 * for its encoding fills that grid. The pixels go into a local grid, moved to the caller's only at
 * the end, so a refusal at any stage leaves the caller's as it was.
 */
#include "grid/bmp_decode.h"

#include <new>

#include "grid/bmp_layout.h"
#include "grid/failure.h"
#include "grid/bmp_plain_rows.h"
#include "grid/bmp_rle.h"

namespace {

const char* const kShortDataReason = "shorter than its header says (still being written?)";

}  // namespace

bool decodeBmp(const uint8_t* bytes, size_t size, PixelGrid& grid, std::string& reason, ShortData shortData,
               unsigned threads) {
    BmpLayout layout;
    if (!readBmpLayout(bytes, size, layout, reason)) return false;
    const bool plain = layout.encoding == PixelEncoding::Plain;
    // Plain rows can be measured from the layout, so a short file is refused before memory is
    // taken; run-length data shows it only in decoding.
    if (shortData == ShortData::Refuse && plain && !holdsEveryPlainRow(layout, size)) {
        return fail(reason, kShortDataReason);
    }
    PixelGrid decoded;
    try {
        // Both decoders write every sample.
        decoded = makeUnfilledPixelGrid(layout.width, layout.height);
    } catch (const std::bad_alloc&) {
        return fail(reason, "not enough memory for a picture of " + std::to_string(layout.width) + " x " +
                                std::to_string(layout.height) + " pixels");
    }
    if (plain) {
        decodePlainRows(bytes, size, layout, decoded, threads);
    } else if (!decodeRleRows(bytes, size, layout, decoded) && shortData == ShortData::Refuse) {
        return fail(reason, kShortDataReason);
    }
    grid = std::move(decoded);
    return true;
}
