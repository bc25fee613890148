/*
 * Decodes bitmaps, from memory or from an open file, into a pixel grid. decodeBmp reads the layout
 * itself and picks the plain or the run-length decoder, while decodePlainBmpFile is given the
 * layout and reads plain rows through the descriptor. Both first have gridFor check and allocate,
 * and both fill a local grid that is moved to the caller's only on success.
 */
#include "read/bmp_decode.h"

#include <algorithm>
#include <new>

#include "read/bmp_layout.h"
#include "files/failure.h"
#include "read/bmp_plain_rows.h"
#include "read/bmp_rle.h"

namespace {

const char* const kShortDataReason = "shorter than its header says (still being written?)";

}  // namespace

namespace {

// The grid for a layout whose rows are about to be decoded, after the
// checks that come first: a file caught half-written, memory.
bool gridFor(const BmpLayout& layout, uint64_t size, ShortData shortData, PixelGrid& decoded, std::string& reason) {
    const bool plain = layout.encoding == PixelEncoding::Plain;
    // Only plain rows have a length that follows from the layout; a short run-length picture shows
    // up only while it is decoded.
    if (shortData == ShortData::Refuse && plain && !holdsEveryPlainRow(layout, static_cast<size_t>(size)))
        return fail(reason, kShortDataReason);
    try {
        // Both decoders write every sample.
        decoded = makeUnfilledPixelGrid(layout.width, layout.height);
    } catch (const std::bad_alloc&) {
        return fail(reason, "not enough memory for a picture of " + std::to_string(layout.width) + " x " +
                                std::to_string(layout.height) + " pixels");
    }
    return true;
}

}  // namespace

bool decodeBmp(const uint8_t* bytes, size_t size, PixelGrid& grid, std::string& reason, ShortData shortData,
               unsigned threads) {
    BmpLayout layout;
    PixelGrid decoded;
    if (!readBmpLayout(bytes, size, layout, reason) || !gridFor(layout, size, shortData, decoded, reason))
        return false;
    if (layout.encoding == PixelEncoding::Plain) {
        decodePlainRows(bytes, size, layout, decoded, threads);
    } else if (!decodeRleRows(bytes, size, layout, decoded) && shortData == ShortData::Refuse) {
        // Under ShortData::White a false from decodeRleRows is passed over and the decoded grid is
        // kept.
        return fail(reason, kShortDataReason);
    }
    grid = std::move(decoded);
    return true;
}

bool decodePlainBmpFile(int descriptor, uint64_t size, const BmpLayout& layout, PixelGrid& grid, std::string& reason,
                        ShortData shortData, unsigned threads, LoadProgress* progress) {
    // No further than the picture's data reaches, as a read into memory.
    const uint64_t held = std::min(size, bmpFileExtent(layout));
    PixelGrid decoded;
    // Checking held instead of size gives the same answer, since bmpFileExtent reaches at least to
    // the end of the last plain row.
    if (!gridFor(layout, held, shortData, decoded, reason)) return false;
    if (!decodePlainRowsFromFile(descriptor, held, layout, decoded, reason, threads, progress)) return false;
    grid = std::move(decoded);
    return true;
}
