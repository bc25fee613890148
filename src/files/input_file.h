#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "grid/uninitialised_allocator.h"

// A file's bytes as read: left unset until the read fills them.
using FileBytes = std::vector<uint8_t, UninitialisedAllocator<uint8_t>>;

// The kinds of file an InputFile reads.
enum class AcceptedFiles {
    // Regular files, and pipes and FIFOs read as they flow (a directory gets
    // as far as the read, which reports it); devices and sockets are refused.
    FilesAndPipes,
    // Regular files alone: nothing that could keep a read waiting.
    RegularOnly,
};

// A file opened to be read into memory: opening never waits (not even for
// the writer of a FIFO), reads stop at the bounds below, and whether the file
// changed meanwhile can be asked afterwards. Knows nothing of picture formats.
class InputFile {
public:
    // A read bound that leaves the file's own length as the only limit.
    static constexpr uint64_t kWholeFile = UINT64_MAX;
    // No regular file is read past this, nor a pipe past kMaxStreamBytes: a
    // pipe tells its length only by ending, and its bytes are held while it
    // flows.
    static constexpr uint64_t kMaxFileBytes = uint64_t{1} << 31;
    static constexpr uint64_t kMaxStreamBytes = uint64_t{1} << 28;

    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Opens path for reading if it is of an accepted kind. On failure sets
    // reason, e.g. "cannot open: No such file or directory" or "not a regular
    // file (a FIFO)", and returns false.
    bool open(const std::string& path, AcceptedFiles accepted, std::string& reason);

    // The length of a regular file when it was opened; kWholeFile for a pipe.
    uint64_t statedLength() const;

    // Reads on, after the bytes already held, until bytes holds total bytes
    // or the file ends; a regular file no further than its stated length.
    // Refuses, before reading, a regular file that would need more than
    // kMaxFileBytes, and a pipe that goes on past kMaxStreamBytes.
    bool readUpTo(uint64_t total, FileBytes& bytes, std::string& reason);

    // Whether the file is a regular file, and its descriptor, for reading
    // it in place (with pread, which leaves the file's offset as it is).
    bool isRegular() const { return S_ISREG(opened_.st_mode); }
    int descriptor() const { return fd_; }
    // Refuses, as readUpTo does, a regular file too large to be read whole.
    bool fitsWhole(std::string& reason) const;

    // Whether the file has the size and modification time it had when it was
    // opened.
    bool unchangedSinceOpened() const;

private:
    // One read of up to room bytes into into, added to length; ended tells
    // whether the file is at its end.
    bool readSome(uint8_t* into, size_t room, size_t& length, bool& ended, std::string& reason);

    int fd_ = -1;
    struct stat opened_ {};
};
