#pragma once

#include <sched.h>

// The first `cores` cores of an affinity mask, for a test to run under.
inline cpu_set_t firstCoresOf(const cpu_set_t& allowed, int cores) {
    cpu_set_t first;
    CPU_ZERO(&first);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) CPU_SET(cpu, &first), ++taken;
    return first;
}
