/*
 * Checks how a file that was read is later told from a changed one, and how a file over the size
 * limit is refused. The first two tests write a small file, give it a fixed modification time,
 * take its state, change one thing and compare the answer with a table. Modification times are set
 * by hand after each write, since a write moves them to the present and would hide which
 * difference was noticed. InputFile is asked about the file it opened, while fileStateOf looks at
 * whatever the path names at that moment.
 */
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/file_settle.h"
#include "files/input_file.h"
#include "support/fixtures.h"

namespace {

// Sets the file's modification time; the access time stays.
void setModified(const std::string& path, timespec modified) {
    // utimensat takes the access time first and the modification time second; UTIME_OMIT leaves
    // the first as it is.
    const timespec times[2] = {{0, UTIME_OMIT}, modified};
    // A failed ASSERT returns from this function only: the test is marked as failed but its caller
    // runs on.
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(InputFile, TellsAFileChangedByItsSizeOrByAnyStepOfItsTime) {
    const struct {
        const char* what;
        // Added to the 100 bytes by truncate, so 1 makes the file 101 bytes long; 0 skips that
        // call.
        long extraBytes;
        timespec shift;  // added to the modification time
        bool unchanged;
    } cases[] = {
        {"left alone", 0, {0, 0}, true},
        {"rewritten in place at the same size, a nanosecond later", 0, {0, 1}, false},
        {"rewritten in place at the same size, a second later to the nanosecond", 0, {1, 0}, false},
        {"longer, with its old time put back", 1, {0, 0}, false},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.writeBytes("f.bin", std::vector<uint8_t>(100, 7));
        // A time in the middle of a second, so that a nanosecond more stays
        // within it.
        setModified(path, {1700000000, 500000000});
        InputFile file;
        std::string reason;
        ASSERT_TRUE(file.open(path, AcceptedFiles::RegularOnly, reason)) << reason;
        FileBytes bytes;
        ASSERT_TRUE(file.readUpTo(InputFile::kWholeFile, bytes, reason)) << reason;
        if (c.extraBytes > 0) {
            ASSERT_EQ(truncate(path.c_str(), 100 + c.extraBytes), 0);
        }
        const int fd = open(path.c_str(), O_WRONLY);
        // Byte 50 already holds 7, so the contents stay the same and only the file's times move.
        // The case left alone is written to as well: with its size and modification time restored
        // it has to count as unchanged.
        ASSERT_EQ(pwrite(fd, "\x07", 1, 50), 1);
        close(fd);
        // Has to follow the truncate and the write, both of which set the time to now. A shift of
        // one nanosecond gives 500000001, still in the same second.
        setModified(path, {1700000000 + c.shift.tv_sec, 500000000 + c.shift.tv_nsec});
        EXPECT_EQ(file.unchangedSinceOpened(), c.unchanged);
    }
}

// What a reload compares to tell that the file it read is the one that had
// settled: a file renamed over the name is another, even at the same size
// and time.
TEST(FileState, TellsAnotherFileByWhichFileItIsAndTheSameFileByItsSizeAndTime) {
    const struct {
        const char* what;
        void (*change)(TempDir& dir, const std::string& path);
        bool same;
    } cases[] = {
        {"left alone", [](TempDir&, const std::string&) {}, true},
        {"replaced by rename at the same size and time",
         [](TempDir& dir, const std::string& path) {
             // The same 100 bytes of length and the same time as the file it replaces, so that
             // only the identity of the file can tell them apart.
             const std::string other = dir.writeBytes("other.bin", std::vector<uint8_t>(100, 9));
             setModified(other, {1700000000, 500000000});
             ASSERT_EQ(rename(other.c_str(), path.c_str()), 0);
         },
         false},
        {"rewritten in place, a nanosecond later",
         [](TempDir&, const std::string& path) { setModified(path, {1700000000, 500000001}); }, false},
        {"longer, with its old time put back",
         [](TempDir&, const std::string& path) {
             ASSERT_EQ(truncate(path.c_str(), 101), 0);
             // Puts back the time that truncate moved, which leaves the extra byte as the only
             // difference.
             setModified(path, {1700000000, 500000000});
         },
         false},
        {"removed", [](TempDir&, const std::string& path) { ASSERT_EQ(unlink(path.c_str()), 0); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory for each case, since one case renames a file over the path and another
        // removes it.
        TempDir dir;
        const std::string path = dir.writeBytes("f.bin", std::vector<uint8_t>(100, 7));
        setModified(path, {1700000000, 500000000});
        const FileState before = fileStateOf(path);
        c.change(dir, path);
        EXPECT_EQ(fileStateOf(path) == before, c.same);
    }
}

TEST(InputFile, ARegularFileOverTheLimitIsRefusedBeforeAnyOfItIsRead) {
    TempDir dir;
    const std::string path = dir.writeBytes("huge.gif", {'G', 'I', 'F', '8', '9', 'a'});
    // Extending by truncate writes no data, so a file of over 2 GiB costs next to nothing on a
    // file system with sparse files.
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(InputFile::kMaxFileBytes + 1)), 0);
    InputFile file;
    std::string reason;
    // Opening succeeds whatever the size; the limit is applied by readUpTo, and only when more is
    // asked for than it allows.
    ASSERT_TRUE(file.open(path, AcceptedFiles::FilesAndPipes, reason)) << reason;
    FileBytes bytes;
    // Up to the limit it reads; one byte past it the whole file is refused.
    ASSERT_TRUE(file.readUpTo(16, bytes, reason)) << reason;
    EXPECT_EQ(bytes.size(), 16u);
    EXPECT_FALSE(file.readUpTo(InputFile::kWholeFile, bytes, reason));
    EXPECT_EQ(reason, "file too large (2147483649 bytes)");
    // The 16 bytes of the earlier read are still there, which shows that the refusal came before
    // the buffer was touched.
    EXPECT_EQ(bytes.size(), 16u);
}

}  // namespace
