#pragma once

#include <cstddef>
#include <fstream>
#include <string>

#include <sys/resource.h>

// Lowers the process's address-space limit to what it uses now plus
// headroom, for as long as it lives.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(size_t headroom) {
        getrlimit(RLIMIT_AS, &saved_);
        std::ifstream status("/proc/self/status");
        std::string field;
        size_t kibibytes = 0;
        while (status >> field && field != "VmSize:") {}
        status >> kibibytes;
        rlimit lowered = saved_;
        lowered.rlim_cur = kibibytes * 1024 + headroom;
        setrlimit(RLIMIT_AS, &lowered);
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &saved_); }

private:
    rlimit saved_{};
};
