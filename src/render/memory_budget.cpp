#include "render/memory_budget.h"

#include <cstdio>

#include <unistd.h>

namespace {

// MemAvailable counts the page cache the kernel would give up, which the
// free page count leaves out; older kernels lack the line.
bool memAvailable(size_t& bytes) {
    std::FILE* meminfo = std::fopen("/proc/meminfo", "r");
    if (!meminfo) return false;
    char line[128];
    bool found = false;
    unsigned long long kibibytes = 0;
    while (!found && std::fgets(line, sizeof line, meminfo))
        found = std::sscanf(line, "MemAvailable: %llu kB", &kibibytes) == 1;
    std::fclose(meminfo);
    bytes = static_cast<size_t>(kibibytes) * 1024;
    return found;
}

}  // namespace

size_t arrayMemoryBudget() {
    size_t available = 0;
    if (!memAvailable(available)) {
        const long pages = sysconf(_SC_AVPHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGESIZE);
        available = pages > 0 && pageSize > 0 ? static_cast<size_t>(pages) * static_cast<size_t>(pageSize) : 0;
    }
    return available / 2;
}
