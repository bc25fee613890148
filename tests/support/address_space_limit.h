#pragma once

#include <cstddef>

#include <sys/resource.h>

#include "support/process_status.h"

// Lowers the process's address-space limit to what it uses now plus
// headroom, for as long as it lives.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(size_t headroom) {
        getrlimit(RLIMIT_AS, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = processStatusKibibytes("VmSize:") * 1024 + headroom;
        setrlimit(RLIMIT_AS, &lowered);
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &saved_); }

private:
    rlimit saved_{};
};
