#pragma once

#include <cstddef>
#include <fstream>
#include <string>

// A size the kernel reports for this process in /proc/self/status, such as
// "VmRSS:" or "VmSize:", in KiB.
inline size_t processStatusKibibytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string name;
    size_t kibibytes = 0;
    while (status >> name && name != field) {}
    status >> kibibytes;
    return kibibytes;
}
