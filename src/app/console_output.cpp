/*
 * Writes text to a descriptor after polling it once with no wait: if it is not ready the text is
 * dropped, and a hard error sets failed_, after which later calls return at once.
 */
#include "app/console_output.h"

#include <cerrno>

#include <poll.h>
#include <unistd.h>

void ConsoleOutput::write(const std::string& text) {
    if (failed_) return;
    // A pipe that polls writable takes a short line whole without waiting.
    pollfd ready{fd_, POLLOUT, 0};
    if (poll(&ready, 1, 0) != 1) return;
    if ((ready.revents & POLLOUT) == 0) {
        failed_ = (ready.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
        return;
    }
    for (size_t written = 0; written < text.size();) {
        const ssize_t count = ::write(fd_, text.data() + written, text.size() - written);
        // A signal came before any byte was written, so the same part is tried again.
        if (count < 0 && errno == EINTR) continue;
        if (count < 0 && errno == EAGAIN) return;
        if (count <= 0) {
            failed_ = true;
            return;
        }
        written += static_cast<size_t>(count);
    }
}
