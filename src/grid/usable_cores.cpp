/*
 * Finds how many cores to use as the smaller of the affinity mask's count and the tightest cgroup
 * CPU cap. The mask is read first, then /proc tells where the process's groups are mounted, and
 * each hierarchy is walked from that group up to its root, one cap read per folder. Throughout, a
 * cap of 0 means no cap rather than no cores, so a file that cannot be read leaves the other
 * limits in force. Nothing is kept between calls.
 */
#include "grid/usable_cores.h"

#include <algorithm>
#include <fstream>
#include <new>
#include <sstream>
#include <thread>
#include <vector>

#include <sched.h>

namespace {

// A file that cannot be opened gives an empty line, which both readers of caps turn into 0: the
// field extraction fails for v2, std::stoll throws for v1.
std::string firstLineOf(const std::string& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

// cgroup v2's cpu.max: "max PERIOD" or "QUOTA PERIOD".
unsigned coresOfCpuMax(const std::string& text) {
    std::istringstream fields(text);
    std::string quota;
    long long period = 0;
    if (!(fields >> quota >> period) || quota == "max") return 0;
    try {
        // "150000 100000" gives 2. A quota that is no number, or too large for long long, throws
        // and counts as no cap.
        return coresOfQuota(std::stoll(quota), period);
    } catch (const std::exception&) {
        return 0;
    }
}

unsigned coresOfCfs(const std::string& folder) {
    try {
        // v1 writes a quota of -1 where there is none, which coresOfQuota turns into 0.
        return coresOfQuota(std::stoll(firstLineOf(folder + "/cpu.cfs_quota_us")),
                            std::stoll(firstLineOf(folder + "/cpu.cfs_period_us")));
    } catch (const std::exception&) {
        return 0;
    }
}

// The least of the caps that are set, 0 when none is.
unsigned tighter(unsigned a, unsigned b) { return a == 0 ? b : b == 0 ? a : std::min(a, b); }

// The tightest cap of the group at path below root and of every group
// above it, as read by capOf(folder).
template <typename CapOf>
unsigned capUpFrom(const std::string& root, std::string path, CapOf capOf) {
    if (root.empty()) return 0;
    unsigned cap = 0;
    for (;;) {
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        // The root group's files lie in the mount point itself, so "/" adds nothing to root. Every
        // group on the way up is read because a parent's quota also binds its children.
        cap = tighter(cap, capOf(root + (path == "/" ? "" : path)));
        const size_t slash = path.rfind('/');
        if (path.empty() || path == "/" || slash == std::string::npos) return cap;
        // Takes "/a/b" to "/a" and then to "/": the first slash is kept, so that the root group
        // still gets its turn before the loop returns.
        path.erase(slash == 0 ? 1 : slash);
    }
}

struct Cgroups {
    std::string v2Root, v2Path, cpuRoot, cpuPath;
};

bool hasCpuController(const std::string& options) {
    std::istringstream names(options);
    std::string name;
    while (std::getline(names, name, ','))
        if (name == "cpu") return true;
    return false;
}

// Where this process's groups are mounted and which they are, from
// /proc/self/mountinfo and /proc/self/cgroup. A group mounted from below
// its own root (as in a container) is given relative to that root.
Cgroups ownCgroups() {
    Cgroups groups;
    std::string v2MountRoot = "/", cpuMountRoot = "/";
    std::ifstream mounts("/proc/self/mountinfo");
    for (std::string line; std::getline(mounts, line);) {
        std::istringstream fields(line);
        std::string id, parent, device, root, point, field;
        fields >> id >> parent >> device >> root >> point;
        // The number of optional fields differs from line to line; the "-" that ends them is the
        // only sure mark of where the type, source and options begin.
        while (fields >> field && field != "-") {}
        std::string type, source, options;
        fields >> type >> source >> options;
        if (type == "cgroup2" && groups.v2Root.empty()) groups.v2Root = point, v2MountRoot = root;
        if (type == "cgroup" && hasCpuController(options) && groups.cpuRoot.empty())
            groups.cpuRoot = point, cpuMountRoot = root;
    }
    auto belowMountRoot = [](std::string path, const std::string& mountRoot) {
        // With a mount root of "/pod", the path "/pod/app" becomes "/app", and "/pod" itself
        // becomes "/", the folder at the mount point.
        if (mountRoot != "/" && path.compare(0, mountRoot.size(), mountRoot) == 0) path.erase(0, mountRoot.size());
        return path.empty() ? std::string("/") : path;
    };
    std::ifstream cgroup("/proc/self/cgroup");
    for (std::string line; std::getline(cgroup, line);) {
        const size_t first = line.find(':');
        // A line reads ID:controllers:path. Only the first two colons divide it, so a path may
        // hold colons of its own.
        const size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos) continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::string path = line.substr(second + 1);
        // v2's one line has ID 0 and no controllers ("0::/path"); v1's are told by the cpu
        // controller in their list.
        if (line.compare(0, first, "0") == 0 && controllers.empty())
            groups.v2Path = belowMountRoot(path, v2MountRoot);
        else if (hasCpuController(controllers))
            groups.cpuPath = belowMountRoot(path, cpuMountRoot);
    }
    // A mount without a group of this process in it is not walked: capUpFrom returns 0 at once for
    // an empty root.
    if (groups.v2Path.empty()) groups.v2Root.clear();
    if (groups.cpuPath.empty()) groups.cpuRoot.clear();
    return groups;
}

unsigned affinityCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // The call fails where the kernel's mask is larger than cpu_set_t; the machine's own count
    // then stands in for it.
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
    return std::thread::hardware_concurrency();
}

}  // namespace

unsigned coresOfQuota(long long quota, long long period) {
    if (quota <= 0 || period <= 0) return 0;
    // Adding period - 1 rounds the division up: 150000 over 100000 is 249999 / 100000 = 2.
    return static_cast<unsigned>(std::max<long long>(1, (quota + period - 1) / period));
}

unsigned cgroupCores(const std::string& cgroup2Root, const std::string& cgroup2Path, const std::string& cpuRoot,
                     const std::string& cpuPath) {
    return tighter(
        capUpFrom(cgroup2Root, cgroup2Path, [](const std::string& folder) { return coresOfCpuMax(firstLineOf(folder + "/cpu.max")); }),
        capUpFrom(cpuRoot, cpuPath, coresOfCfs));
}

unsigned usableCores() {
    const unsigned affinity = affinityCores();
    // Out of memory for the paths, the mask alone.
    unsigned cap = 0;
    try {
        const Cgroups groups = ownCgroups();
        cap = cgroupCores(groups.v2Root, groups.v2Path, groups.cpuRoot, groups.cpuPath);
    } catch (const std::bad_alloc&) {
    }
    // hardware_concurrency may return 0 when it cannot tell; with no cap either, the floor still
    // gives one core.
    return std::max(1u, tighter(affinity, cap));
}
