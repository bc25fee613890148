/*
 * Checks when a FileWatch reports that a file has changed: once per change, and only after the
 * file has been quiet for the settle time and no writer holds it. The file operations are real,
 * but the times handed to poll are made up from a fixed t0, so seconds of waiting pass without a
 * sleep. Calls in one test share that t0 and must go forward in time, because the watch remembers
 * when it last saw something happen.
 */
#include "app/workers/file_watch.h"

#include <cstdio>
#include <fstream>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/fixtures.h"

namespace {

using namespace std::chrono_literals;
using Clock = FileWatch::Clock;

// The temporary stream is closed at the end of the statement, so the file is no longer held by a
// writer when the next poll comes. Passing app adds to the file, where the default empties it
// first.
void writeText(const std::string& path, const std::string& text, std::ios::openmode mode = std::ios::trunc) {
    std::ofstream(path, std::ios::binary | mode) << text;
}

// Polls at the given offsets from t0 and counts the changes reported.
int changesAt(FileWatch& watch, Clock::time_point t0, std::initializer_list<Clock::duration> offsets) {
    // poll returns true for a report, which adds 1. The sum tells one report from several, but not
    // which offset gave it.
    int changes = 0;
    for (Clock::duration offset : offsets) changes += watch.poll(t0 + offset);
    return changes;
}

// The file is written before the watch starts, so its creation does not count as a change.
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
    // The second write is noticed by the poll at 400 ms, which makes the report due at 400 + 500 =
    // 900 ms. Counted from the first write it would have come at 500, and the poll at 899 would
    // have caught it.
    EXPECT_EQ(changesAt(watch, t0, {400ms, 899ms}), 0);
    EXPECT_EQ(changesAt(watch, t0, {900ms, 1s, 5s}), 1);
}

TEST_F(FileWatchTest, AFileRenamedOntoTheNameIsReported) {
    writeText(dir.path("relief.bmp.tmp"), "new");
    // Writing the temporary neighbour is not a change to the watched name, even after a full
    // second.
    EXPECT_EQ(changesAt(watch, t0, {0ms, 1s}), 0);
    ASSERT_EQ(std::rename(dir.path("relief.bmp.tmp").c_str(), path.c_str()), 0);
    // The rename is noticed at 1 s and is due at 1500 ms; the poll at 3 s must not report it
    // again.
    EXPECT_EQ(changesAt(watch, t0, {1s, 1499ms, 1500ms, 3s}), 1);
}

TEST_F(FileWatchTest, ADeletedFileIsReportedWhenItComesBack) {
    ASSERT_EQ(std::remove(path.c_str()), 0);
    EXPECT_EQ(changesAt(watch, t0, {0ms, 1s, 2s}), 0);
    writeText(path, "back");
    EXPECT_EQ(changesAt(watch, t0, {2s, 3s, 4s}), 1);
}

// A writer that pauses longer than the settle time still holds the file:
// it is reported once the writer has closed it and it has settled.
TEST_F(FileWatchTest, AFileAWriterHoldsIsReportedOnlyOnceItIsClosed) {
    // Held open through a descriptor, unlike writeText, so the two writes happen with no close
    // between them.
    const int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "first half", 10), 10);
    EXPECT_EQ(changesAt(watch, t0, {0ms, 2s, 5s}), 0);
    ASSERT_EQ(write(fd, " second half", 12), 12);
    EXPECT_EQ(changesAt(watch, t0, {5s, 8s}), 0);
    close(fd);
    // The settle time runs from the close, noticed at 8 s, and not from the last write, noticed at
    // 5 s. The report is due at 8500 ms.
    EXPECT_EQ(changesAt(watch, t0, {8s, 8499ms, 8500ms, 10s}), 1);
}

TEST(FileWatch, AFolderRemovedAndMadeAgainIsFollowedBack) {
    TempDir dir;
    const std::string folder = dir.path("maps");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const std::string path = folder + "/relief.bmp";
    writeText(path, "old");
    FileWatch watch{500ms};
    std::string reason;
    ASSERT_TRUE(watch.start(path, reason)) << reason;
    const Clock::time_point t0 = Clock::now();
    ASSERT_EQ(std::remove(path.c_str()), 0);
    // rmdir takes only an empty folder, so the file has to go first.
    ASSERT_EQ(rmdir(folder.c_str()), 0);
    EXPECT_EQ(changesAt(watch, t0, {0ms, 1s, 2s}), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    writeText(path, "back");
    EXPECT_EQ(changesAt(watch, t0, {2s, 3s, 4s}), 1);
    // And the folder made again is followed as the first was.
    writeText(path, "changed");
    EXPECT_EQ(changesAt(watch, t0, {4s, 5s, 6s}), 1);
    // Losing the folder must not have made the watch give up for good.
    EXPECT_FALSE(watch.takeStopReason());
}

TEST(FileWatch, AMissingFolderCannotBeWatched) {
    TempDir dir;
    FileWatch watch;
    std::string reason;
    EXPECT_FALSE(watch.start(dir.path("gone/relief.bmp"), reason));
    EXPECT_EQ(reason, "cannot watch its folder: No such file or directory");
    // Polling after a failed start is allowed and reports nothing.
    EXPECT_FALSE(watch.poll(FileWatch::Clock::now()));
}

}  // namespace
