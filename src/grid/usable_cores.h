#pragma once

#include <string>

// The cores this process may run on: those of its CPU affinity mask, fewer
// where a cgroup caps its CPU time (cgroup v2's cpu.max, v1's
// cpu.cfs_quota_us over cpu.cfs_period_us, in its own group or any group
// above it), a quota of 1.5 cores counting as 2. At least 1. Every pool of
// threads sizes itself from this, read afresh each time, so that a mask
// set while the run goes on is followed. Throws nothing: out of memory, the
// mask alone.
unsigned usableCores();

// The whole cores a quota of CPU time per period allows, rounded up; 0 for
// no quota (a negative or zero quota, or a period of 0).
unsigned coresOfQuota(long long quota, long long period);

// The cores the cgroups of a process allow, 0 when none caps them: v2's
// groups below cgroup2Root, v1's below cpuRoot, each walked from the
// process's group (given as in /proc/self/cgroup) up to the root. A root
// that is empty is not read.
unsigned cgroupCores(const std::string& cgroup2Root, const std::string& cgroup2Path, const std::string& cpuRoot,
                     const std::string& cpuPath);
