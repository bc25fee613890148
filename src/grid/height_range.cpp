#include "grid/height_range.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "grid/row_slices.h"

namespace {

// Heights read in blocks of this many, so that the slices do not depend on
// the shape of the grid.
constexpr size_t kBlock = size_t{1} << 16;

}  // namespace

HeightRange heightRangeOf(const PixelGrid& grid, unsigned threads) {
    const bool fine = grid.isElevation();
    const size_t count = fine ? grid.fineHeights.size() : grid.samples.size();
    std::mutex mutex;
    double low = INFINITY, high = -INFINITY;
    inSlices(static_cast<int32_t>((count + kBlock - 1) / kBlock), threadsFor(count, threads),
             [&](int32_t first, int32_t end) {
                 double sliceLow = INFINITY, sliceHigh = -INFINITY;
                 const size_t stop = std::min(count, static_cast<size_t>(end) * kBlock);
                 for (size_t k = static_cast<size_t>(first) * kBlock; k < stop; ++k) {
                     const double h = fine ? grid.fineHeights[k] : grid.samples[k].h;
                     // NaN, a point without data, passes neither test.
                     if (h < sliceLow) sliceLow = h;
                     if (h > sliceHigh) sliceHigh = h;
                 }
                 const std::lock_guard<std::mutex> lock(mutex);
                 low = std::min(low, sliceLow);
                 high = std::max(high, sliceHigh);
             });
    return low <= high ? HeightRange{low, high} : HeightRange{};
}
