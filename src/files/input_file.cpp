#include "files/input_file.h"

#include <algorithm>
#include <cerrno>
#include <new>

#include <fcntl.h>
#include <unistd.h>

#include "files/failure.h"

namespace {

// A pipe's buffer grows from here by doubling, so that a short one costs
// little.
constexpr size_t kFirstStreamChunk = size_t{1} << 16;

bool accepts(mode_t mode, AcceptedFiles accepted) {
    if (S_ISREG(mode)) return true;
    return accepted == AcceptedFiles::FilesAndPipes && (S_ISFIFO(mode) || S_ISDIR(mode));
}

bool refuseKind(mode_t mode, std::string& reason) {
    const char* kind = S_ISFIFO(mode)  ? "a FIFO"
                       : S_ISDIR(mode) ? "a directory"
                       : S_ISCHR(mode) ? "a character device"
                       : S_ISBLK(mode) ? "a block device"
                       : S_ISSOCK(mode) ? "a socket"
                                        : "of an unknown kind";
    return fail(reason, std::string("not a regular file (") + kind + ")");
}

}  // namespace

InputFile::~InputFile() {
    if (fd_ >= 0) close(fd_);
}

bool InputFile::open(const std::string& path, AcceptedFiles accepted, std::string& reason) {
    // Looked at before it is opened: opening a device can act on it (a tape
    // rewinds, a serial line comes up).
    struct stat named {};
    if (stat(path.c_str(), &named) == 0 && !accepts(named.st_mode, accepted)) return refuseKind(named.st_mode, reason);
    // Opening a FIFO without O_NONBLOCK waits for a writer.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) return fail(reason, withSystemError("cannot open", errno));
    if (fstat(fd_, &opened_) != 0) return fail(reason, withSystemError("cannot read", errno));
    // The path may name another file by now.
    if (!accepts(opened_.st_mode, accepted)) return refuseKind(opened_.st_mode, reason);
    // A pipe accepted at start-up is read as it comes, waiting for its writer.
    const int flags = fcntl(fd_, F_GETFL);
    if (flags < 0 || fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return fail(reason, withSystemError("cannot read", errno));
    return true;
}

uint64_t InputFile::statedLength() const {
    return S_ISREG(opened_.st_mode) ? static_cast<uint64_t>(opened_.st_size) : kWholeFile;
}

bool InputFile::fitsWhole(std::string& reason) const {
    if (isRegular() && statedLength() > kMaxFileBytes)
        return fail(reason, "file too large (" + std::to_string(opened_.st_size) + " bytes)");
    return true;
}

bool InputFile::readUpTo(uint64_t total, FileBytes& bytes, std::string& reason) {
    const bool regular = S_ISREG(opened_.st_mode);
    const uint64_t limit = std::min(total, regular ? statedLength() : kMaxStreamBytes);
    if (regular && limit > kMaxFileBytes)
        return fail(reason, "file too large (" + std::to_string(opened_.st_size) + " bytes)");
    size_t length = bytes.size();
    bool ended = false;
    try {
        while (length < limit && !ended) {
            if (length == bytes.size())
                bytes.resize(regular ? limit : std::min<uint64_t>(limit, std::max(2 * length, kFirstStreamChunk)));
            if (!readSome(bytes.data() + length, bytes.size() - length, length, ended, reason)) return false;
        }
    } catch (const std::bad_alloc&) {
        return fail(reason, "not enough memory to read the file");
    }
    bytes.resize(length);
    // A pipe cut off at its bound must end there: one byte more tells.
    if (!regular && limit < total && !ended) {
        uint8_t probe = 0;
        size_t probed = 0;
        if (!readSome(&probe, 1, probed, ended, reason)) return false;
        if (probed > 0) return fail(reason, "file too large (over " + std::to_string(kMaxStreamBytes) + " bytes)");
    }
    return true;
}

bool InputFile::readSome(uint8_t* into, size_t room, size_t& length, bool& ended, std::string& reason) {
    for (;;) {
        const ssize_t count = read(fd_, into, room);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return fail(reason, withSystemError("cannot read", errno));
        ended = count == 0;
        length += static_cast<size_t>(count);
        return true;
    }
}

bool InputFile::unchangedSinceOpened() const {
    struct stat now {};
    return fstat(fd_, &now) == 0 && now.st_size == opened_.st_size &&
           now.st_mtim.tv_sec == opened_.st_mtim.tv_sec && now.st_mtim.tv_nsec == opened_.st_mtim.tv_nsec;
}
