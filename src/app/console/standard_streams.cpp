#include "app/console/standard_streams.h"

#include <csignal>

#include <fcntl.h>
#include <unistd.h>

bool readyStandardStreams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1) continue;
        // The lowest free number, which is fd since those below it are open.
        if (open("/dev/null", O_RDWR) != fd) return false;
    }
    std::signal(SIGPIPE, SIG_IGN);
    return true;
}
