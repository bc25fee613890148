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
// (a touch) changed.
constexpr uint32_t kNameEvents =
    IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_MOVED_FROM | IN_DELETE | IN_ATTRIB;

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
    if (inotify_add_watch(fd_, folder_.c_str(), kNameEvents | IN_ONLYDIR) < 0) {
        const int error = errno;
        close(fd_);
        fd_ = -1;
        return fail(reason, withSystemError("cannot watch its folder", error));
    }
    return true;
}

bool FileWatch::poll(Clock::time_point now) {
    if (fd_ < 0) return false;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t got = read(fd_, buffer, sizeof buffer);
        if (got <= 0) break;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // A full queue has dropped events, which may have named the file.
            if ((event->mask & IN_Q_OVERFLOW) || (event->len > 0 && name_ == event->name)) {
                pending_ = true;
                lastTouched_ = now;
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    if (!pending_ || now - lastTouched_ < settle_) return false;
    pending_ = false;
    struct stat status;
    return stat((folder_ + "/" + name_).c_str(), &status) == 0;
}
