/*
 * Forks, runs the program with its standard output on a pipe, collects the text in the parent,
 * then waits for the exit status.
 */
#include "child_output.h"

#include <cerrno>
#include <cstdlib>

#include <sys/wait.h>
#include <unistd.h>

std::string childOutput(const char* self, const std::vector<std::string>& arguments, bool withoutDisplay) {
    std::vector<char*> argv{const_cast<char*>(self)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        if (withoutDisplay) unsetenv("DISPLAY");
        execv(self, argv.data());
        // Reached only if execv fails; _exit skips the exit handlers and buffers copied from the
        // parent.
        _exit(127);
    }
    // While the parent holds this write end open, the read loop would never see the end of the
    // output.
    close(pipeEnds[1]);
    // Read to the end: one read may return the first part of a long line.
    std::string text;
    char buffer[512];
    for (;;) {
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        text.append(buffer, static_cast<size_t>(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return text;
}
