/*
 * Decides, from the process's resource limits, how many threads the software renderer gets, and
 * passes the number on through the environment variable LP_NUM_THREADS. Limits come from getrlimit
 * and current use from /proc; the arithmetic on them is kept in functions that take plain numbers.
 * The variable has to be set before the GL context is made.
 */
#include "app/window/renderer_threads.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include "grid/usable_cores.h"

namespace {

// A field of a /proc/PID/status file ("VmSize:", "Uid:", ...): the number
// after its name, or 0.
uint64_t statusField(const std::string& status, const char* field) {
    std::ifstream file(status);
    std::string name;
    uint64_t value = 0;
    // Goes word by word until the name matches. If the file cannot be opened or lacks the field,
    // the read below fails too and value stays 0, so a process that ends during the scan adds no
    // threads.
    while (file >> name && name != field) {}
    file >> value;
    return value;
}

// The process's address space in use; 0 if unknown.
uint64_t addressSpaceUsed() { return statusField("/proc/self/status", "VmSize:") * 1024; }

// The threads of every process whose real user is this one's, as the
// process limit counts them.
uint64_t userThreadsRunning() {
    const uid_t user = getuid();
    uint64_t threads = 0;
    DIR* processes = opendir("/proc");
    if (!processes) return 1;
    while (const dirent* entry = readdir(processes)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
        const std::string status = std::string("/proc/") + entry->d_name + "/status";
        if (statusField(status, "Uid:") == user) threads += statusField(status, "Threads:");
    }
    closedir(processes);
    return std::max<uint64_t>(threads, 1);
}

uint64_t mebibytes(uint64_t bytes) { return bytes >> 20; }

// Whether resource has a limit, and which.
bool finiteLimit(int resource, uint64_t& limit) {
    rlimit current{};
    // The soft limit counts, as it is the one the kernel enforces.
    if (getrlimit(resource, &current) != 0 || current.rlim_cur == RLIM_INFINITY) return false;
    limit = current.rlim_cur;
    return true;
}

}  // namespace

int rendererThreadsThatFit(uint64_t limit, uint64_t used, int cores) {
    const uint64_t needed = used + kRendererContextBytes + kRunReserveBytes;
    // Comes before the subtraction, which would wrap round in unsigned arithmetic. With 100 MiB
    // used, 484 are needed: a limit of 2048 leaves 1564, room for 9 threads or the cores if fewer;
    // 600 gives 0 and 400 gives -1.
    if (limit < needed) return -1;
    return static_cast<int>(std::min<uint64_t>(std::max(cores, 1), (limit - needed) / kRendererThreadBytes));
}

int rendererThreadsThatStart(uint64_t limit, uint64_t running, int cores) {
    const uint64_t kept = running + kWorkerThreads;
    // With a limit of 100 and 95 running, 98 are kept and 2 may start.
    return limit <= kept ? 0 : static_cast<int>(std::min<uint64_t>(std::max(cores, 1), limit - kept));
}

bool stackFitsRenderer(std::string& reason) {
    uint64_t limit = 0;
    if (!finiteLimit(RLIMIT_STACK, limit) || limit >= kRendererStackBytes) return true;
    reason = "a stack limit of " + std::to_string(limit >> 10) + " KiB leaves too little for the renderer, which needs " +
             std::to_string(kRendererStackBytes >> 10) + " KiB";
    return false;
}

bool sizeRendererThreads(std::string& reason) {
    if (std::getenv("LP_NUM_THREADS")) return true;
    const auto cores = static_cast<int>(usableCores());
    // Finite limits can lower this, and the smallest number wins: 8 cores, 3 that fit and 5 that
    // can start give 3.
    int threads = cores;
    uint64_t limit = 0;
    if (finiteLimit(RLIMIT_AS, limit)) {
        const uint64_t used = addressSpaceUsed();
        threads = rendererThreadsThatFit(limit, used, cores);
        // Only a negative count refuses; 0 goes on.
        if (threads < 0) {
            reason = "an address-space limit of " + std::to_string(mebibytes(limit)) +
                     " MiB leaves too little for the renderer, which needs " +
                     std::to_string(mebibytes(used + kRendererContextBytes + kRunReserveBytes)) + " MiB";
            return false;
        }
    }
    // The superuser's processes are not held to the limit.
    if (getuid() != 0 && finiteLimit(RLIMIT_NPROC, limit))
        threads = std::min(threads, rendererThreadsThatStart(limit, userThreadsRunning(), cores));
    return setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 1) == 0;
}
