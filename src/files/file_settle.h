#pragma once

#include <chrono>
#include <functional>
#include <string>

#include <sys/stat.h>

class LoadProgress;

// What the file system says of the file a path names, as far as telling
// whether it has changed goes: which file it is (device and inode), its
// size and its modification time.
struct FileState {
    bool exists = false;
    bool regular = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    bool operator==(const FileState& other) const;
    bool operator!=(const FileState& other) const { return !(*this == other); }
};

FileState fileStateOf(const std::string& path);

// A file is taken as written once it has not changed for this long: a
// writer that pauses longer in the middle of a file cannot be told from one
// that has finished.
constexpr std::chrono::milliseconds kSettleTime{500};

// Waits until the regular file at path has not changed for kSettleTime (by
// its modification time, or watched for that long when its time is in the
// future) and returns its state then. Returns at once for a path that names
// no regular file, which the read then refuses. Calls onWait once if it has
// to wait at all. Returns false when progress asks to stop meanwhile.
bool waitUntilSettled(const std::string& path, LoadProgress& progress, const std::function<void()>& onWait,
                      FileState& settled);
