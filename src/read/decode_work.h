#pragma once

#include <cstdint>
#include <string>

// How a raster is laid out in its file, as far as the work of decoding it
// goes: the level that is read (the whole raster, or the overview a reduced
// read takes) and how its decoder reaches it.
struct RasterLayout {
    int64_t width = 0;
    int64_t height = 0;
    // Every band is counted: a block stored pixel by pixel decodes them all.
    int bands = 1;
    int sampleBytes = 1;
    int64_t blockWidth = 0;
    int64_t blockHeight = 0;
    // Whether the decoder can reach any block without decoding those before
    // it (a tiled or striped TIFF), so that a reduced read decodes only the
    // blocks it samples; otherwise (PNG, JPEG, GIF) the data is one stream,
    // decoded whole.
    bool blocksApart = false;
    // For an interlaced picture, the rows its decoder holds at once: every
    // run of that many rows costs a decoding of the whole picture. 0 when
    // not interlaced.
    int64_t interlacedRowsAtOnce = 0;
};

// The bytes a read into a grid of gridWidth x gridHeight decodes: whole
// blocks, in every band, once each.
double bytesToDecode(const RasterLayout& layout, int64_t gridWidth, int64_t gridHeight);

// No file is believed to hold more than this many times its size in
// decoded samples, unless they come to no more than kAlwaysPlausibleBytes:
// real photographs and elevation models stay far below it (see the README),
// and a file that claims more is a bomb made to stall its reader.
constexpr double kMaxCompressionRatio = 1000;
constexpr double kAlwaysPlausibleBytes = double(uint64_t{1} << 30);

// Whether decodeBytes is work a file of fileBytes can honestly ask for; if
// not, reason says why.
bool plausibleWork(double decodeBytes, uint64_t fileBytes, std::string& reason);
