#include "read/raster_kind.h"

#include <algorithm>

namespace {

// The bands that hold red, green and blue: those the file says hold them,
// in whatever order it stores them (none when it does not name all
// three), else the first three.
std::array<int, 3> namedColourBands(GDALDatasetH dataset) {
    std::array<int, 3> found{0, 0, 0};
    const GDALColorInterp wanted[] = {GCI_RedBand, GCI_GreenBand, GCI_BlueBand};
    for (int b = 1; b <= GDALGetRasterCount(dataset); ++b)
        for (size_t k = 0; k < 3; ++k)
            if (!found[k] && GDALGetRasterColorInterpretation(GDALGetRasterBand(dataset, b)) == wanted[k]) found[k] = b;
    return found;
}

bool namesItsColours(GDALDatasetH dataset) {
    const std::array<int, 3> named = namedColourBands(dataset);
    return std::find(named.begin(), named.end(), 0) == named.end();
}

}  // namespace

std::array<int, 3> colourBandsOf(GDALDatasetH dataset) {
    return namesItsColours(dataset) ? namedColourBands(dataset) : std::array<int, 3>{1, 2, 3};
}

RasterKind kindOf(GDALDatasetH dataset) {
    GDALRasterBandH first = GDALGetRasterBand(dataset, 1);
    const int bands = GDALGetRasterCount(dataset);
    if (GDALGetRasterDataType(first) != GDT_Byte)
        return namesItsColours(dataset) ? RasterKind::WideColour : RasterKind::Elevation;
    if (GDALGetRasterColorInterpretation(first) == GCI_PaletteIndex && GDALGetRasterColorTable(first))
        return RasterKind::Palette;
    return bands >= 3 ? RasterKind::Colour : RasterKind::Grey;
}

