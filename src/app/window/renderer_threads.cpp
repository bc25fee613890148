#include "app/window/renderer_threads.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include <sys/resource.h>

#include "grid/usable_cores.h"

namespace {

// The process's address space in use, from /proc/self/status; 0 if unknown.
uint64_t addressSpaceUsed() {
    std::ifstream status("/proc/self/status");
    std::string name;
    uint64_t kibibytes = 0;
    while (status >> name && name != "VmSize:") {}
    status >> kibibytes;
    return kibibytes * 1024;
}

uint64_t mebibytes(uint64_t bytes) { return bytes >> 20; }

}  // namespace

int rendererThreadsThatFit(uint64_t limit, uint64_t used, int cores) {
    const uint64_t needed = used + kRendererContextBytes + kRunReserveBytes;
    if (limit < needed) return -1;
    return static_cast<int>(std::min<uint64_t>(std::max(cores, 1), (limit - needed) / kRendererThreadBytes));
}

bool sizeRendererThreads(std::string& reason) {
    if (std::getenv("LP_NUM_THREADS")) return true;
    const auto cores = static_cast<int>(usableCores());
    int threads = cores;
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const uint64_t used = addressSpaceUsed();
        threads = rendererThreadsThatFit(limit.rlim_cur, used, cores);
        if (threads < 0) {
            reason = "an address-space limit of " + std::to_string(mebibytes(limit.rlim_cur)) +
                     " MiB leaves too little for the renderer, which needs " +
                     std::to_string(mebibytes(used + kRendererContextBytes + kRunReserveBytes)) + " MiB";
            return false;
        }
    }
    return setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 1) == 0;
}
