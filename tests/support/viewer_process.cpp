/*
 * Starts the viewer as a forked child, hands it the streams and limits a test asks for, and
 * gathers what it prints. Two threads drain the pipes into strings that mutex_ guards, so a test
 * can read the output while the viewer runs. Control comes back through waitForExit, which reaps
 * the child, keeps its status and joins the threads; running, the destructor and the two helpers
 * that run the viewer to its end rest on it. Output is complete only once waitForExit has returned
 * a status.
 */
#include "support/viewer_process.h"

#include <csignal>
#include <stdexcept>

#include <grp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/core_mask.h"

std::string viewerBinary() { return RELIEFSCOPE_BINARY; }

// The process comes back even if the two minutes ran out; it is then killed when the caller lets
// go of the pointer.
std::unique_ptr<ViewerProcess> runWithoutDisplay(const std::vector<std::string>& args) {
    auto process = std::make_unique<ViewerProcess>(args, "");
    process->waitForExit(std::chrono::minutes(2));
    return process;
}

namespace {

// In the child: gives descriptor target what streams asks for.
void placeStream(int target, int choice, int collector) {
    // A choice other than the two constants is taken as a descriptor number of the test's, and
    // target becomes a copy of it.
    if (choice == kClosed)
        close(target);
    else
        dup2(choice == kCollected ? collector : choice, target);
}

}  // namespace

// Throws if a pipe or the fork fails. What fails later in the child shows only as an exit status:
// 126 for the folder or the change of user, 127 for the exec.
ViewerProcess::ViewerProcess(const std::vector<std::string>& args, const std::string& display,
                             ViewerStreams streams, const std::string& folder) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
    const std::string binary = viewerBinary();
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // Nor a viewer, whose idle loop would spin on for ever.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The copies are made while the pipes' write ends are still open. Closing the originals
        // after that leaves the viewer just its standard descriptors, so the readers see the end
        // of the stream when those close.
        placeStream(STDOUT_FILENO, streams.out, out[1]);
        placeStream(STDERR_FILENO, streams.err, err[1]);
        close(out[0]);
        close(out[1]);
        close(err[0]);
        close(err[1]);
        // The viewer ends through freeglut and the GL driver, which leave
        // blocks behind at exit that a sanitizer build would report as leaks
        // of the viewer's; the test programs keep their own leak checks.
        setenv("LSAN_OPTIONS", "detect_leaks=0", 1);
        if (streams.addressSpaceLimit > 0) {
            // Soft and hard limit alike, here and below; limits last across execv, so the viewer
            // starts under them.
            const rlimit limit{streams.addressSpaceLimit, streams.addressSpaceLimit};
            setrlimit(RLIMIT_AS, &limit);
        }
        if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
        if (streams.stackLimit > 0) {
            const rlimit limit{streams.stackLimit, streams.stackLimit};
            setrlimit(RLIMIT_STACK, &limit);
        }
        if (streams.cores > 0) {
            cpu_set_t allowed;
            // The child inherits the test's cores, so the choice is made among those and not among
            // all of the machine's.
            sched_getaffinity(0, sizeof allowed, &allowed);
            const cpu_set_t first = firstCoresOf(allowed, streams.cores);
            sched_setaffinity(0, sizeof first, &first);
        }
        if (streams.processLimit > 0) {
            const rlimit limit{streams.processLimit, streams.processLimit};
            setrlimit(RLIMIT_NPROC, &limit);
            // A user no other process has: this one's number, far above
            // any account's.
            const uid_t spareUser = 3000000 + static_cast<uid_t>(getpid());
            // The user goes last: once the process is no longer root it may not change its groups.
            // Process 4321 becomes user and group 3004321.
            if (getuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(spareUser) != 0 || setuid(spareUser) != 0))
                _exit(126);
        }
        if (display.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", display.c_str(), 1);
        std::vector<char*> argv;
        // The pointers borrow from binary and args, which live until execv replaces the process.
        // It needs the null at the end to find where the list stops.
        argv.push_back(const_cast<char*>(binary.c_str()));
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        // Reached only if execv failed. _exit skips the exit handlers and stream buffers that the
        // fork copied from the test program.
        _exit(127);
    }
    // With a write end still open here, read would never report the end of the stream and the
    // joins in waitForExit would hang.
    close(out[1]);
    close(err[1]);
    stdoutReader_ = std::thread([this, fd = out[0]] { collect(fd, stdout_); });
    stderrReader_ = std::thread([this, fd = err[0]] { collect(fd, stderr_); });
}

ViewerProcess::~ViewerProcess() {
    // running() has already joined the readers if the viewer has ended. Otherwise it is killed,
    // which works on a paused process too, and waited for, since destroying a thread not yet
    // joined would terminate the test program.
    if (running()) {
        kill(pid_, SIGKILL);
        waitForExit(std::chrono::seconds(10));
    }
}

void ViewerProcess::collect(int fd, std::string& into) {
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) {
        // Held for the append alone and not during the blocking read, so the output can be copied
        // while the viewer is silent.
        std::lock_guard<std::mutex> lock(mutex_);
        into.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
}

// Polls every 10 ms, and at least once even with a timeout of 0. The status is kept because a
// child can be reaped only once; later calls return it at once.
std::optional<int> ViewerProcess::waitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!status_) {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            // The process is gone, so its pipes are closed: once the readers
            // finish, everything it printed has been collected.
            stdoutReader_.join();
            stderrReader_.join();
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status_;
}

// Not a mere query: if the viewer has ended, this reaps it and joins the readers.
bool ViewerProcess::running() { return !waitForExit(std::chrono::milliseconds(0)); }

// A paused viewer still counts as running, since waitpid reports stopped children only when asked
// to.
void ViewerProcess::pause() { kill(pid_, SIGSTOP); }

void ViewerProcess::resume() { kill(pid_, SIGCONT); }

std::string ViewerProcess::standardOutput() {
    std::lock_guard<std::mutex> lock(mutex_);
    return stdout_;
}

std::string ViewerProcess::standardError() {
    std::lock_guard<std::mutex> lock(mutex_);
    return stderr_;
}

// Searches all output since the start, so text printed before the call counts, as does text split
// over two reads. The lock is released between polls, which lets the reader go on appending.
bool ViewerProcess::waitForOutput(const std::string& text, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (standardOutput().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The status is empty if the minute ran out; out and err then hold what had come so far, and the
// viewer is killed as process goes out of scope.
Finished runViewer(const std::vector<std::string>& args, ViewerStreams streams) {
    ViewerProcess process(args, "", streams);
    Finished run;
    run.status = process.waitForExit(std::chrono::seconds(60));
    run.out = process.standardOutput();
    run.err = process.standardError();
    return run;
}
