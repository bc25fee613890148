/*
 * Estimates how many sample bytes a read decodes, in double so that huge dimensions cannot
 * overflow an integer product, and refuses an estimate too large for its file's size.
 */
#include "read/decode_work.h"

#include <algorithm>
#include <cmath>

namespace {

int64_t blocksAcross(int64_t side, int64_t block) { return (side + block - 1) / block; }

}  // namespace

double bytesToDecode(const RasterLayout& layout, int64_t gridWidth, int64_t gridHeight) {
    const double pixelBytes = double(layout.bands) * layout.sampleBytes;
    double bytes = double(layout.width) * double(layout.height) * pixelBytes;
    if (layout.blocksApart && layout.blockWidth > 0 && layout.blockHeight > 0) {
        // Each sampled column and row falls in one block column and row.
        const int64_t columns = std::min(blocksAcross(layout.width, layout.blockWidth), gridWidth);
        const int64_t rows = std::min(blocksAcross(layout.height, layout.blockHeight), gridHeight);
        // Edge blocks count at full size: a 1000 x 1000 raster in 256 x 256 blocks, read into a 2
        // x 2 grid, costs 2 x 2 x 65536 pixels.
        bytes = double(columns) * double(rows) * double(layout.blockWidth) * double(layout.blockHeight) * pixelBytes;
    }
    // 1000 rows held 64 at a time take 16 decodings, but a 10-row grid at most 10.
    if (layout.interlacedRowsAtOnce > 0)
        bytes *= double(std::min(blocksAcross(layout.height, layout.interlacedRowsAtOnce), gridHeight));
    return bytes;
}

bool plausibleWork(double decodeBytes, uint64_t fileBytes, std::string& reason) {
    // The ratio decides only above 1 GiB decoded, so tiny, highly compressible files still pass.
    if (decodeBytes <= kAlwaysPlausibleBytes || decodeBytes <= kMaxCompressionRatio * double(fileBytes)) return true;
    reason = "would decode " + std::to_string(static_cast<uint64_t>(decodeBytes)) + " bytes from a file of " +
             std::to_string(fileBytes) + ", over " + std::to_string(static_cast<int>(kMaxCompressionRatio)) +
             " times its size (a decompression bomb?)";
    return false;
}
