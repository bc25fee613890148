// libFuzzer entry point: any bytes at all must be decoded or refused with a
// reason, without a crash, a hang or undefined behaviour, along the path the
// viewer takes: bitmaps to our decoder, everything else through GDAL from
// memory. The name is an SRTM tile's, the one format GDAL tells by name.
#include <cmath>
#include <cstdlib>

#include "read/picture_decode.h"

namespace {

bool consistent(const PixelGrid& grid) {
    const size_t samples = static_cast<size_t>(grid.width) * static_cast<size_t>(grid.height);
    if (grid.samples.size() != samples || grid.paddedWidth != grid.width + grid.width % 4) return false;
    if (grid.width > kMaxGridSide || grid.height > kMaxGridSide || int64_t{grid.width} * grid.height > kMaxGridSamples)
        return false;
    if (!grid.fineHeights.empty() && grid.fineHeights.size() != samples) return false;
    for (float h : grid.fineHeights)
        if (!std::isnan(h) && !(h >= 0 && h <= 255)) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PixelGrid grid;
    GridReduction reduction;
    std::string reason;
    const bool decoded = decodePicture(data, size, "N45E006.hgt", grid, reduction, reason);
    if (decoded ? !consistent(grid) : reason.empty()) std::abort();
    return 0;
}
