/*
 * Polls a file's state until its writer seems to have finished. Each poll takes a fresh snapshot
 * with stat and compares it with the last one, and a difference restarts the watch. The wait ends
 * when the modification time or the unchanged watch is old enough, when the path no longer names a
 * regular file, or on a stop request.
 */
#include "files/file_settle.h"

#include <thread>

#include "files/load_progress.h"

namespace {

// How often a file that has yet to settle is looked at again.
constexpr std::chrono::milliseconds kSettlePoll{25};

// Negative when the modification time lies in the future; the watch on the steady clock then
// bounds the wait.
std::chrono::nanoseconds ageOf(const FileState& state) {
    using std::chrono::system_clock;
    const auto since = std::chrono::seconds(state.modified.tv_sec) + std::chrono::nanoseconds(state.modified.tv_nsec);
    const system_clock::time_point modified(std::chrono::duration_cast<system_clock::duration>(since));
    return std::chrono::system_clock::now() - modified;
}

}  // namespace

bool FileState::operator==(const FileState& other) const {
    return exists == other.exists && regular == other.regular && device == other.device && inode == other.inode &&
           size == other.size && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec;
}

FileState fileStateOf(const std::string& path) {
    FileState state;
    struct stat named {};
    if (stat(path.c_str(), &named) != 0) return state;
    state.exists = true;
    state.regular = S_ISREG(named.st_mode);
    state.device = named.st_dev;
    state.inode = named.st_ino;
    state.size = named.st_size;
    state.modified = named.st_mtim;
    return state;
}

bool waitUntilSettled(const std::string& path, LoadProgress& progress, const std::function<void()>& onWait,
                      FileState& settled) {
    settled = fileStateOf(path);
    auto unchangedSince = std::chrono::steady_clock::now();
    bool waited = false;
    // Either clock can end the wait: a file modified 200 ms ago and left alone since is waited for
    // about 300 ms more.
    while (settled.regular && ageOf(settled) < kSettleTime &&
           std::chrono::steady_clock::now() - unchangedSince < kSettleTime) {
        if (!waited) onWait();
        waited = true;
        if (progress.stopRequested()) return false;
        std::this_thread::sleep_for(kSettlePoll);
        const FileState now = fileStateOf(path);
        if (now != settled) unchangedSince = std::chrono::steady_clock::now();
        settled = now;
    }
    return !progress.stopRequested();
}
