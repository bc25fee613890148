#include "grid/load_pixel_grid.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <sys/stat.h>

#include "grid/picture_decode.h"

namespace {

// No picture within the grid limits needs a file this large; reading stops
// here so a device or an endless pipe cannot exhaust memory.
constexpr size_t kMaxFileBytes = size_t{1} << 31;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string systemReason(const char* what, int error) { return std::string(what) + ": " + std::strerror(error); }

bool readWholeFile(std::FILE* file, std::vector<uint8_t>& bytes, std::string& reason) {
    struct stat info {};
    size_t expected = 0;
    if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode)) expected = static_cast<size_t>(info.st_size);
    if (expected > kMaxFileBytes) {
        reason = "file too large (" + std::to_string(expected) + " bytes)";
        return false;
    }
    try {
        // One byte more than the size on record, so a file that grew while
        // being read is noticed by a full buffer rather than cut short.
        size_t length = 0;
        bytes.resize(expected + 1);
        for (;;) {
            length += std::fread(bytes.data() + length, 1, bytes.size() - length, file);
            if (length < bytes.size()) break;
            if (bytes.size() > kMaxFileBytes) {
                reason = "file too large (over " + std::to_string(kMaxFileBytes) + " bytes)";
                return false;
            }
            bytes.resize(std::min(bytes.size() * 2, kMaxFileBytes + 1));
        }
        if (std::ferror(file)) {
            reason = systemReason("cannot read", errno);
            return false;
        }
        bytes.resize(length);
    } catch (const std::bad_alloc&) {
        reason = "not enough memory to read the file";
        return false;
    }
    return true;
}

}  // namespace

bool loadPixelGrid(PixelGrid& grid, const std::string& path, GridReduction& reduction, std::string& reason) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        reason = systemReason("cannot open", errno);
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!readWholeFile(file.get(), bytes, reason)) return false;
    file.reset();
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return decodePicture(bytes.data(), bytes.size(), name, grid, reduction, reason);
}

bool loadPixelGrid(PixelGrid& grid, const std::string& path, std::string& reason) {
    GridReduction reduction;
    return loadPixelGrid(grid, path, reduction, reason);
}
