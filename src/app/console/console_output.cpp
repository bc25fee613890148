#include "app/console/console_output.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string_view>

#include <poll.h>
#include <unistd.h>

#include "app/console/console_text.h"

void ConsoleOutput::write(const std::string& line) {
    if (lineOpen_ && !line.empty() && line.front() != '\r') writeText("\n");
    writeText(fittedConsoleLine(line));
}

void ConsoleOutput::writeOnTheSameLine(const std::string& line) { writeText(fittedConsoleLine(line)); }

void ConsoleOutput::writeText(const std::string& text) {
    for (size_t written = 0; written < text.size() && !failed_;) {
        // A pipe that polls writable takes PIPE_BUF bytes whole without
        // waiting, and no more is sure: a longer write would wait for the
        // reader. What the reader is not ready for is dropped.
        pollfd ready{fd_, POLLOUT, 0};
        if (poll(&ready, 1, 0) != 1) return;
        if ((ready.revents & POLLOUT) == 0) {
            failed_ = (ready.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
            return;
        }
        const size_t chunk = std::min<size_t>(text.size() - written, PIPE_BUF);
        const ssize_t count = ::write(fd_, text.data() + written, chunk);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0 && errno == EAGAIN) return;
        if (count <= 0) {
            failed_ = true;
            return;
        }
        written += static_cast<size_t>(count);
        // A line erased back to its start is empty, not open.
        const std::string_view sent(text.data(), written);
        lineOpen_ = !(sent.back() == '\n' || sent.back() == '\r' ||
                      (sent.size() >= 3 && sent.substr(sent.size() - 3) == "\033[K"));
    }
}
