// libFuzzer entry point: any bytes at all must be decoded or refused with a
// reason, without a crash, a hang or undefined behaviour.
#include <cstdlib>

#include "grid/bmp_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PixelGrid grid;
    std::string reason;
    const bool decoded = decodeBmp(data, size, grid, reason);
    const bool consistent = decoded ? grid.samples.size() == static_cast<size_t>(grid.width) * grid.height &&
                                          grid.paddedWidth == grid.width + grid.width % 4
                                    : !reason.empty();
    if (!consistent) std::abort();
    return 0;
}
