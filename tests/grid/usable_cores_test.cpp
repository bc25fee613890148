// The cores a pool may use: the affinity mask, capped by cgroup CPU quotas
// read up the tree of groups.
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sched.h>

#include "grid/row_slices.h"
#include "grid/usable_cores.h"
#include "support/core_mask.h"
#include "support/fixtures.h"

namespace {

// A result of 0 means no cap, not no cores; a quota of -1 or 0 and a period of 0 all give it. Any
// real quota allows at least one core: 1000 / 100000 is a hundredth of a core and gives 1, while
// 150000 / 100000 is 1.5 and gives 2.
TEST(CoresOfQuota, RoundsAPartCoreUpAndReadsNoQuotaAsNoCap) {
    const struct {
        long long quota, period;
        unsigned cores;
    } cases[] = {
        {200000, 100000, 2}, {150000, 100000, 2}, {100000, 100000, 1}, {1000, 100000, 1},
        {-1, 100000, 0},     {0, 100000, 0},      {50000, 0, 0},       {1500000, 100000, 15},
    };
    for (const auto& c : cases) EXPECT_EQ(coresOfQuota(c.quota, c.period), c.cores) << c.quota << " / " << c.period;
}

void writeFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The stream is a temporary, closed at the end of this statement, so the text is on file
    // before anything reads it.
    std::ofstream(path) << text << "\n";
}

TEST(CgroupCores, TheTightestQuotaOfTheGroupAndEveryGroupAboveIt) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;  // below the roots
        unsigned cores;
    };
    // A cpu.max file holds quota and period, with max for no quota; v1 keeps the two in separate
    // files. The smallest cap wins wherever it stands: 400000 allows 4 cores at /a/b, but 120000
    // above it allows 1.2, rounded up to 2.
    const Case cases[] = {
        {"no files", {}, 0},
        {"v2 unlimited", {{"v2/a/b/cpu.max", "max 100000"}}, 0},
        {"v2 at the group", {{"v2/a/b/cpu.max", "250000 100000"}}, 3},
        {"v2 above the group is tighter", {{"v2/a/b/cpu.max", "400000 100000"}, {"v2/a/cpu.max", "120000 100000"}}, 2},
        {"v2 at the root", {{"v2/cpu.max", "100000 100000"}, {"v2/a/b/cpu.max", "max 100000"}}, 1},
        {"v2 unreadable text", {{"v2/a/b/cpu.max", "lots"}}, 0},
        {"v1 unlimited", {{"v1/a/b/cpu.cfs_quota_us", "-1"}, {"v1/a/b/cpu.cfs_period_us", "100000"}}, 0},
        {"v1 at the group", {{"v1/a/b/cpu.cfs_quota_us", "300000"}, {"v1/a/b/cpu.cfs_period_us", "100000"}}, 3},
        {"v1 tighter than v2",
         {{"v2/a/b/cpu.max", "500000 100000"}, {"v1/a/cpu.cfs_quota_us", "200000"}, {"v1/a/cpu.cfs_period_us", "100000"}},
         2},
        {"a group beside is not read", {{"v2/a/c/cpu.max", "100000 100000"}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case, so that no quota file of an earlier case is read.
        TempDir dir;
        for (const auto& [file, text] : c.files) writeFile(dir.path(file), text);
        // Both groups exist in every case, even where they hold no file, so the first case tests a
        // group without quota files and not a group that is absent.
        std::filesystem::create_directories(dir.path("v2/a/b"));
        std::filesystem::create_directories(dir.path("v1/a/b"));
        EXPECT_EQ(cgroupCores(dir.path("v2"), "/a/b", dir.path("v1"), "/a/b"), c.cores);
    }
}

// Runs check with the calling thread, and so the threads it starts, held to
// the first `cores` cores it may use; skips when it has fewer.
void underMask(int cores, const std::function<void()>& check) {
    cpu_set_t original;
    // Process id 0 stands for the calling thread. Threads started later inherit its mask, which is
    // how the pool comes to be held too.
    ASSERT_EQ(sched_getaffinity(0, sizeof original, &original), 0);
    // The skip returns from here before the mask is changed, so there is nothing to restore.
    if (CPU_COUNT(&original) < cores) GTEST_SKIP() << "this machine lets the tests use fewer than " << cores << " cores";
    const cpu_set_t held = firstCoresOf(original, cores);
    ASSERT_EQ(sched_setaffinity(0, sizeof held, &held), 0);
    check();
    // A failed EXPECT inside check does not leave it, so the mask is still given back, and the
    // next count of cores is taken from the full set.
    sched_setaffinity(0, sizeof original, &original);
}

TEST(UsableCores, FollowsTheAffinityMaskAndAPoolRunsThatManyThreads) {
    for (int cores : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << cores << " cores");
        underMask(cores, [cores] {
            EXPECT_EQ(usableCores(), static_cast<unsigned>(cores));
            std::mutex mutex;
            std::set<std::thread::id> threads;
            // 64 is well above the cores tried, so there is work for each thread; the set counts
            // distinct ids, and its size equals cores when every thread has run a slice.
            inSlices(64, usableCores(), [&](int32_t, int32_t) {
                const std::lock_guard<std::mutex> lock(mutex);
                threads.insert(std::this_thread::get_id());
            });
            EXPECT_EQ(threads.size(), static_cast<size_t>(cores));
        });
    }
}

}  // namespace
