#include "grid/load_pixel_grid.h"

#include <vector>

#include "grid/bmp_layout.h"
#include "grid/input_file.h"
#include "grid/picture_decode.h"

namespace {

// The bytes of the file that its picture can use: for a bitmap, no further
// than its headers say its data reaches; any other file whole.
bool readPictureBytes(const std::string& path, LoadKind kind, std::vector<uint8_t>& bytes, std::string& reason) {
    const bool reload = kind == LoadKind::Reload;
    InputFile file;
    if (!file.open(path, reload ? AcceptedFiles::RegularOnly : AcceptedFiles::FilesAndPipes, reason) ||
        !file.readUpTo(kBmpHeadBytes, bytes, reason))
        return false;
    uint64_t wanted = InputFile::kWholeFile;
    if (isBitmapFile(bytes.data(), bytes.size())) {
        // Refused here, a picture over the size limits costs no more than
        // its headers.
        BmpLayout layout;
        if (!readBmpLayoutFromHead(bytes.data(), bytes.size(), file.statedLength(), layout, reason)) return false;
        wanted = bmpFileExtent(layout);
    }
    if (!file.readUpTo(wanted, bytes, reason)) return false;
    if (reload && !file.unchangedSinceOpened()) {
        reason = "changed while being read";
        return false;
    }
    return true;
}

}  // namespace

bool loadPixelGrid(PixelGrid& grid, const std::string& path, GridReduction& reduction, std::string& reason,
                   LoadKind kind, LoadProgress* progress) {
    std::vector<uint8_t> bytes;
    if (!readPictureBytes(path, kind, bytes, reason)) return false;
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return decodePicture(bytes.data(), bytes.size(), name, grid, reduction, reason,
                         kind == LoadKind::Reload ? ShortData::Refuse : ShortData::White, progress);
}

bool loadPixelGrid(PixelGrid& grid, const std::string& path, std::string& reason, LoadKind kind) {
    GridReduction reduction;
    return loadPixelGrid(grid, path, reduction, reason, kind);
}
