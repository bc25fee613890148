#include "read/load_pixel_grid.h"

#include <new>
#include <string>

#include "read/bmp_decode.h"
#include "read/bmp_layout.h"
#include "files/failure.h"
#include "files/input_file.h"
#include "read/picture_decode.h"
#include "read/raster_decode.h"

namespace {

static_assert(kEveryByte == InputFile::kWholeFile, "a picture read whole is a file read whole");

std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool refuseIfChanged(const InputFile& file, LoadKind kind, std::string& reason) {
    if (kind == LoadKind::Reload && !file.unchangedSinceOpened()) return fail(reason, "changed while being read");
    return true;
}

bool readPixelGrid(PixelGrid& grid, const std::string& path, GridReduction& reduction, std::string& reason,
                   LoadKind kind, LoadProgress* progress) {
    const bool reload = kind == LoadKind::Reload;
    const ShortData shortData = reload ? ShortData::Refuse : ShortData::White;
    const std::string name = baseName(path);
    InputFile file;
    FileBytes bytes;
    uint64_t wanted = 0;
    if (!file.open(path, reload ? AcceptedFiles::RegularOnly : AcceptedFiles::FilesAndPipes, reason) ||
        !file.readUpTo(kPictureHeadBytes, bytes, reason) ||
        !pictureBytesToRead(bytes.data(), bytes.size(), file.statedLength(), wanted, reason))
        return false;
    PixelGrid decoded;
    // A regular bitmap's uncompressed rows are read a chunk at a time, with
    // no copy of the file in memory.
    BmpLayout layout;
    if (isBitmapFile(bytes.data(), bytes.size()) && file.isRegular() &&
        readBmpLayout(bytes.data(), bytes.size() < kBmpHeadBytes ? bytes.size() : file.statedLength(), layout,
                      reason) &&
        layout.encoding == PixelEncoding::Plain) {
        if (!decodePlainBmpFile(file.descriptor(), file.statedLength(), layout, decoded, reason, shortData,
                                usableCores(), progress) ||
            !refuseIfChanged(file, kind, reason))
            return false;
        // Bitmaps are never reduced.
        reduction = GridReduction{1, decoded.width, decoded.height};
        grid = std::move(decoded);
        return true;
    }
    // A regular file that its format wants whole is read by GDAL where it
    // lies, with no copy of it in memory.
    if (wanted == kEveryByte && file.isRegular()) {
        if (!file.fitsWhole(reason)) return false;
        const RasterOutcome outcome =
            decodeRasterFile(file.descriptor(), file.statedLength(), bytes.data(), bytes.size(), name, decoded,
                             reduction, reason, shortData, progress);
        if (outcome != RasterOutcome::NotRecognised || !mayBeBareBitmap(bytes.data(), bytes.size())) {
            // A file that changed while GDAL read it is refused as such,
            // whatever GDAL made of it.
            if (!refuseIfChanged(file, kind, reason) || outcome != RasterOutcome::Read) return false;
            grid = std::move(decoded);
            return true;
        }
    }
    if (!file.readUpTo(wanted, bytes, reason) || !refuseIfChanged(file, kind, reason) ||
        !decodePicture(bytes.data(), bytes.size(), name, decoded, reduction, reason, shortData, progress))
        return false;
    grid = std::move(decoded);
    return true;
}

}  // namespace

bool loadPixelGrid(PixelGrid& grid, const std::string& path, GridReduction& reduction, std::string& reason,
                   LoadKind kind, LoadProgress* progress) {
    // Each decoder fails on the picture's own size, but a buffer of a band
    // or of a library can run out too, on any thread.
    try {
        return readPixelGrid(grid, path, reduction, reason, kind, progress);
    } catch (const std::bad_alloc&) {
        return fail(reason, "not enough memory to read the file");
    }
}

bool loadPixelGrid(PixelGrid& grid, const std::string& path, std::string& reason, LoadKind kind) {
    GridReduction reduction;
    return loadPixelGrid(grid, path, reduction, reason, kind);
}

bool loadPicture(PixelGrid& grid, const PictureSource& source, GridReduction& reduction, LoadFailure& failure,
                 LoadKind kind, LoadProgress* progress) {
    if (source.isMosaic())
        return loadMosaicGrid(grid, source.tiles, reduction, failure,
                              kind == LoadKind::Reload ? ShortData::Refuse : ShortData::White, progress);
    failure = LoadFailure{source.path, "", false};
    return loadPixelGrid(grid, source.path, reduction, failure.reason, kind, progress);
}
