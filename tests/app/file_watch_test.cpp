#include "app/workers/file_watch.h"

#include <cstdio>
#include <fstream>

#include <gtest/gtest.h>

#include "support/fixtures.h"

namespace {

using namespace std::chrono_literals;
using Clock = FileWatch::Clock;

void writeText(const std::string& path, const std::string& text, std::ios::openmode mode = std::ios::trunc) {
    std::ofstream(path, std::ios::binary | mode) << text;
}

// Polls at the given offsets from t0 and counts the changes reported.
int changesAt(FileWatch& watch, Clock::time_point t0, std::initializer_list<Clock::duration> offsets) {
    int changes = 0;
    for (Clock::duration offset : offsets) changes += watch.poll(t0 + offset);
    return changes;
}

class FileWatchTest : public testing::Test {
protected:
    void SetUp() override {
        path = dir.path("relief.bmp");
        writeText(path, "old");
        std::string reason;
        ASSERT_TRUE(watch.start(path, reason)) << reason;
    }
    TempDir dir;
    std::string path;
    FileWatch watch{500ms};
    const Clock::time_point t0 = Clock::now();
};

TEST_F(FileWatchTest, NothingIsReportedWhileTheFileIsLeftAlone) {
    writeText(dir.path("other.bmp"), "a neighbour");
    EXPECT_EQ(changesAt(watch, t0, {0ms, 600ms, 2s}), 0);
}

TEST_F(FileWatchTest, AFileWrittenInTwoHalvesIsReportedOnceAfterTheLastWriteHasSettled) {
    writeText(path, "first half");
    EXPECT_FALSE(watch.poll(t0));
    // The writer pauses, then goes on: the settle time starts again.
    writeText(path, " second half", std::ios::app);
    EXPECT_EQ(changesAt(watch, t0, {400ms, 899ms}), 0);
    EXPECT_EQ(changesAt(watch, t0, {900ms, 1s, 5s}), 1);
}

TEST_F(FileWatchTest, AFileRenamedOntoTheNameIsReported) {
    writeText(dir.path("relief.bmp.tmp"), "new");
    EXPECT_EQ(changesAt(watch, t0, {0ms, 1s}), 0);
    ASSERT_EQ(std::rename(dir.path("relief.bmp.tmp").c_str(), path.c_str()), 0);
    EXPECT_EQ(changesAt(watch, t0, {1s, 1499ms, 1500ms, 3s}), 1);
}

TEST_F(FileWatchTest, ADeletedFileIsReportedWhenItComesBack) {
    ASSERT_EQ(std::remove(path.c_str()), 0);
    EXPECT_EQ(changesAt(watch, t0, {0ms, 1s, 2s}), 0);
    writeText(path, "back");
    EXPECT_EQ(changesAt(watch, t0, {2s, 3s, 4s}), 1);
}

TEST(FileWatch, AMissingFolderCannotBeWatched) {
    TempDir dir;
    FileWatch watch;
    std::string reason;
    EXPECT_FALSE(watch.start(dir.path("gone/relief.bmp"), reason));
    EXPECT_EQ(reason, "cannot watch its folder: No such file or directory");
    EXPECT_FALSE(watch.poll(FileWatch::Clock::now()));
}

}  // namespace
