/*
 * Shades the view's height grid in memory, then writes it as a GeoTIFF through a callback that
 * hands over one row at a time.
 */
#include "app/offline/shade_run.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "app/console/console_text.h"
#include "files/output_file.h"
#include "grid/usable_cores.h"
#include "read/geotiff_write.h"
#include "render/shade_raster.h"

int runShadeExport(const ReliefView& view, const std::string& path) {
    const PixelGrid& heights = heightSource(view);
    std::string reason;
    bool written = false;
    try {
        const std::vector<float> shades = shadeRaster(view, usableCores());
        const size_t width = static_cast<size_t>(heights.width);
        const auto fill = [&](std::FILE* file, std::string& why) {
            // The callback returns pointers into shades, which must therefore outlive the write.
            // rowFromTop turns the file's row k into the grid's row.
            return writeFloatGeoTiff(
                file, heights.width, heights.height,
                [&](int32_t k) { return &shades[static_cast<size_t>(rowFromTop(heights, k)) * width]; },
                heights.georeferencing, why);
        };
        written = writeNewFile(path, fill, reason);
    } catch (const std::bad_alloc&) {
        // Memory can run out while shading or while writing; either way written is still false and
        // the failure is reported below.
        reason = "not enough memory for the shade";
    }
    if (!written) {
        std::fputs(fileMessageLine(path, reason).c_str(), stderr);
        return EXIT_FAILURE;
    }
    std::fputs(("reliefscope: wrote " + escapedForConsole(path) + "\n").c_str(), stdout);
    return EXIT_SUCCESS;
}
