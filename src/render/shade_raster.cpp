/*
 * Works on a copy of the source set to a step of 1 and shaded, makes the daylight field first
 * where the light wants one, then fills a raster that starts as NaN, slice by slice of rows on
 * several threads.
 */
#include "render/shade_raster.h"

#include <cmath>
#include <limits>

#include "grid/row_slices.h"
#include "render/cell_geometry.h"
#include "render/daylight_field.h"

std::vector<float> shadeRaster(const CellSource& source, unsigned threads) {
    CellSource shaded = source;
    shaded.step = 1;
    shaded.shaded = true;
    const DaylightField daylight = wantsDaylight(shaded) ? daylightFieldOf(shaded, threads) : DaylightField{};
    // The copy points at the local field, which therefore has to live until the last row is
    // shaded.
    if (wantsDaylight(shaded)) shaded.daylightField = &daylight;
    const PixelGrid& heights = heightSource(shaded);
    const size_t width = static_cast<size_t>(heights.width);
    std::vector<float> shades(width * static_cast<size_t>(heights.height), std::numeric_limits<float>::quiet_NaN());
    const int32_t cellRows = heights.height - 1, cellColumns = heights.width - 1;
    if (cellRows <= 0 || cellColumns <= 0) return shades;
    inSlices(cellRows, threadsFor(shades.size(), threads), [&](int32_t firstRow, int32_t endRow) {
        for (int32_t r = firstRow; r < endRow; ++r) {
            const std::vector<double> row = rowShades(shaded, heights, r, cellColumns);
            // Each row writes only its own stretch of the raster, so rows shaded at once need no
            // lock.
            float* out = &shades[static_cast<size_t>(r) * width];
            for (int32_t c = 0; c < cellColumns; ++c)
                if (cellHasHeights(heights, r, c, 1)) out[c] = static_cast<float>(row[static_cast<size_t>(c)]);
        }
    });
    return shades;
}
