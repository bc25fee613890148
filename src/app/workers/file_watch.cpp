#include "app/workers/file_watch.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/failure.h"

namespace {

// Every way the name can come to mean other bytes: written, closed after
// writing, moved or created onto, moved away or deleted, its attributes
// (a touch) changed; and the folder itself deleted or moved away.
constexpr uint32_t kNameEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_MOVED_FROM | IN_DELETE |
                                 IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

// What says that the folder watched is no longer the one the path names.
constexpr uint32_t kFolderGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;

}  // namespace

FileWatch::~FileWatch() {
    if (fd_ >= 0) close(fd_);
}

bool FileWatch::start(const std::string& path, std::string& reason) {
    const size_t slash = path.rfind('/');
    folder_ = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    name_ = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name_.empty()) return fail(reason, "cannot watch a folder");
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) return fail(reason, withSystemError("cannot watch", errno));
    if (!watchFolder()) {
        const int error = errno;
        close(fd_);
        fd_ = -1;
        return fail(reason, withSystemError("cannot watch its folder", error));
    }
    return true;
}

bool FileWatch::watchFolder() {
    folderWatch_ = inotify_add_watch(fd_, folder_.c_str(), kNameEvents | IN_ONLYDIR);
    return folderWatch_ >= 0;
}

void FileWatch::take(const inotify_event& event, Clock::time_point now) {
    // A full queue has dropped events, which may have named the file.
    if (event.mask & IN_Q_OVERFLOW) {
        pending_ = true;
        held_ = false;
        lastTouched_ = now;
        return;
    }
    if (event.wd != folderWatch_) return;
    if (event.mask & kFolderGone) {
        // Removed, or moved away: the path's folder is to be found again.
        if (!(event.mask & IN_IGNORED)) inotify_rm_watch(fd_, folderWatch_);
        folderWatch_ = -1;
        held_ = false;
        return;
    }
    if (event.len == 0 || name_ != event.name) return;
    pending_ = true;
    lastTouched_ = now;
    // A writer holds the file from its first write until it closes it; a
    // rename or a removal leaves the name to another file, or to none.
    if (event.mask & IN_MODIFY) held_ = true;
    if (event.mask & (IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE)) held_ = false;
}

bool FileWatch::poll(Clock::time_point now) {
    if (fd_ < 0) return false;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t got = read(fd_, buffer, sizeof buffer);
        if (got <= 0) break;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            take(*event, now);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    if (folderWatch_ < 0) {
        // Followed back once it is there again, the file in it taken as
        // changed; anything but its absence ends the following.
        if (!watchFolder()) {
            if (errno != ENOENT && errno != ENOTDIR) {
                stopReason_ = withSystemError("following has stopped: cannot watch its folder", errno);
                close(fd_);
                fd_ = -1;
            }
            return false;
        }
        pending_ = true;
        lastTouched_ = now;
    }
    if (!pending_ || held_ || now - lastTouched_ < settle_) return false;
    pending_ = false;
    struct stat status;
    return stat((folder_ + "/" + name_).c_str(), &status) == 0;
}

std::optional<std::string> FileWatch::takeStopReason() {
    std::optional<std::string> reason;
    if (!stopReason_.empty()) reason = std::move(stopReason_);
    stopReason_.clear();
    return reason;
}
