/*
 * Loads a picture file into a grid: readPictureBytes reads the head, learns from it how much the
 * format needs and reads up to that, then decodePicture fills the grid. LoadKind governs both
 * steps, a reload taking only regular files and refusing short data.
 */
#include "grid/load_pixel_grid.h"

#include <vector>

#include "grid/failure.h"
#include "grid/input_file.h"
#include "grid/picture_decode.h"

namespace {

// wanted goes from pictureBytesToRead to readUpTo unconverted, so both must mean the whole by the
// same number.
static_assert(kEveryByte == InputFile::kWholeFile, "a picture read whole is a file read whole");

// The bytes of the file that its picture can use, as its format tells from
// its head.
bool readPictureBytes(const std::string& path, LoadKind kind, std::vector<uint8_t>& bytes, std::string& reason) {
    const bool reload = kind == LoadKind::Reload;
    InputFile file;
    uint64_t wanted = 0;
    // Each step needs the one before; the first to fail ends the chain.
    if (!file.open(path, reload ? AcceptedFiles::RegularOnly : AcceptedFiles::FilesAndPipes, reason) ||
        !file.readUpTo(kPictureHeadBytes, bytes, reason) ||
        !pictureBytesToRead(bytes.data(), bytes.size(), file.statedLength(), wanted, reason) ||
        !file.readUpTo(wanted, bytes, reason))
        return false;
    // Checked after the last read, to cover all of them.
    if (reload && !file.unchangedSinceOpened()) return fail(reason, "changed while being read");
    return true;
}

}  // namespace

bool loadPixelGrid(PixelGrid& grid, const std::string& path, GridReduction& reduction, std::string& reason,
                   LoadKind kind, LoadProgress* progress) {
    std::vector<uint8_t> bytes;
    if (!readPictureBytes(path, kind, bytes, reason)) return false;
    const size_t slash = path.find_last_of('/');
    // "maps/a.png" gives "a.png".
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return decodePicture(bytes.data(), bytes.size(), name, grid, reduction, reason,
                         kind == LoadKind::Reload ? ShortData::Refuse : ShortData::White, progress);
}

bool loadPixelGrid(PixelGrid& grid, const std::string& path, std::string& reason, LoadKind kind) {
    GridReduction reduction;
    return loadPixelGrid(grid, path, reduction, reason, kind);
}
