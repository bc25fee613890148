/*
 * Checks that writeNewFile and writeNumberedFile create a file whole or not at all, and leave
 * alone whatever already has the name. A test hands them a filler that writes the bytes, then
 * looks at the contents, the reason text and the names left in the folder, where a stray temporary
 * would show. The last two tests pass in creation calls that fail or let another file in first, so
 * that a race happens at a known moment. The umask, the file size limit and the handling of a
 * signal belong to the whole process, so tests that change them restore them right after the
 * write.
 */
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/output_file.h"
#include "support/fixtures.h"

namespace {

// The filler keeps its own copy of text, so it may outlive the argument. It reports a short write
// only by returning false and leaves the reason string untouched.
FileFiller writing(const std::string& text) {
    return [text](std::FILE* file, std::string&) { return std::fwrite(text.data(), 1, text.size(), file) == text.size(); };
}

// A file that cannot be opened reads as "", because the iterator of a failed stream equals the end
// iterator. The raced and failed cases that expect no file rely on this.
std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class OutputFile : public testing::Test {
protected:
    std::string folder() const {
        // The last character of path("") is its slash, which is dropped to give the bare folder.
        const std::string slashed = dir.path("");
        return slashed.substr(0, slashed.size() - 1);
    }
    TempDir dir;
    std::string reason;
};

TEST_F(OutputFile, WritesTheWholeFileUnderItsNameAndNothingElse) {
    // With this mask a file asked for as 0666 ends up as 0666 & ~027 = 0640, the mode expected
    // below. A file left with the private mode 0600 of a typical temporary would fail that check.
    const mode_t mask = umask(027);
    EXPECT_TRUE(writeNewFile(dir.path("out.png"), writing("picture"), reason)) << reason;
    umask(mask);
    EXPECT_EQ(contentOf(dir.path("out.png")), "picture");
    EXPECT_EQ(namesIn(folder()), std::set<std::string>{"out.png"});
    struct stat status;
    ASSERT_EQ(stat(dir.path("out.png").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
}

TEST_F(OutputFile, NeverReplacesNorFollowsWhatHasTheName) {
    const std::string existing = dir.writeBytes("taken.png", {'o', 'l', 'd'});
    // target.png does not exist, so the link points nowhere. A writer that followed it would
    // create target.png, and the check of the names at the end would show it.
    ASSERT_EQ(symlink(dir.path("target.png").c_str(), dir.path("link.png").c_str()), 0);
    ASSERT_EQ(mkdir(dir.path("folder.png").c_str(), 0755), 0);
    const struct {
        std::string name, reason;
    } cases[] = {{"taken.png", "already exists"}, {"link.png", "already exists"}, {"folder.png", "is a directory"}};
    for (const auto& c : cases) {
        EXPECT_FALSE(writeNewFile(dir.path(c.name), writing("new"), reason)) << c.name;
        EXPECT_EQ(reason, c.reason);
    }
    EXPECT_EQ(contentOf(existing), "old");
    EXPECT_EQ(namesIn(folder()), (std::set<std::string>{"taken.png", "link.png", "folder.png"}));
}

TEST_F(OutputFile, AFailedWriteLeavesNoFile) {
    // The filler's own failure, a folder that is missing or cannot be
    // written (even by root), and a disk that fills up part way.
    EXPECT_FALSE(writeNewFile(dir.path("a.png"), [](std::FILE*, std::string& r) { return r = "no pixels", false; },
                              reason));
    // The filler's own text comes back unchanged, with nothing put before it.
    EXPECT_EQ(reason, "no pixels");
    EXPECT_FALSE(writeNewFile(dir.path("missing/a.png"), writing("x"), reason));
    EXPECT_EQ(reason, "cannot create a file in its folder: No such file or directory");
    EXPECT_FALSE(writeNewFile("/sys/a.png", writing("x"), reason));
    // Searching backwards from position 0 makes this a test for the prefix, so the system's words
    // after it are left open.
    EXPECT_EQ(reason.rfind("cannot create a file in its folder: ", 0), 0u) << reason;

    // Writing past the size limit raises SIGXFSZ, which by default ends the process. Ignored, it
    // lets the write fail with EFBIG, the "File too large" expected below.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit drops to 1000 bytes. The hard limit stays, because an unprivileged
    // process could not raise it again afterwards.
    const rlimit small{1000, limit.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);
    // The result is checked only after the limit is restored, so that a failure report is not
    // itself written under it.
    const bool written = writeNewFile(dir.path("big.png"), writing(std::string(100000, 'x')), reason);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_FALSE(written);
    EXPECT_EQ(reason, "cannot write: File too large");
    EXPECT_EQ(namesIn(folder()), std::set<std::string>{});
}

TEST_F(OutputFile, NumberedNamesTakeTheFirstFreeNumber) {
    std::string taken;
    ASSERT_TRUE(writeNumberedFile(folder(), "hills", ".png", writing("1"), taken, reason)) << reason;
    EXPECT_EQ(taken, dir.path("hills-001.png"));
    ASSERT_TRUE(writeNumberedFile(folder(), "hills", ".png", writing("2"), taken, reason)) << reason;
    EXPECT_EQ(taken, dir.path("hills-002.png"));
    // A name already there, even a link to nowhere, is passed over.
    dir.writeBytes("hills-003.png", {'o'});
    ASSERT_EQ(symlink(dir.path("nowhere").c_str(), dir.path("hills-004.png").c_str()), 0);
    ASSERT_TRUE(writeNumberedFile(folder(), "hills", ".png", writing("5"), taken, reason)) << reason;
    EXPECT_EQ(taken, dir.path("hills-005.png"));
    EXPECT_EQ(contentOf(dir.path("hills-003.png")), "o");
    EXPECT_EQ(contentOf(dir.path("hills-001.png")), "1");
    EXPECT_EQ(contentOf(dir.path("hills-005.png")), "5");
    // Past 999 the number takes a digit more.
    for (int n = 6; n <= 999; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "hills-%03d.png", n);
        dir.writeBytes(name, {});
    }
    // Numbers 1 to 999 are now taken, five from the steps above and 994 from the loop, so 1000 is
    // the first one free.
    ASSERT_TRUE(writeNumberedFile(folder(), "hills", ".png", writing("k"), taken, reason)) << reason;
    EXPECT_EQ(taken, dir.path("hills-1000.png"));
    EXPECT_EQ(namesIn(folder()).size(), 1000u);

    EXPECT_FALSE(writeNumberedFile("/sys", "hills", ".png", writing("x"), taken, reason));
    EXPECT_EQ(reason.rfind("cannot create a file in its folder: ", 0), 0u) << reason;
}

// Each of the calls that make the file lasting and name it, raced or failed:
// another file taking the name between the write and the rename, a flush to
// the disk that fails, a rename that fails, and a file system with no rename
// that refuses to replace, where a hard link stands in.
TEST_F(OutputFile, ARacedOrFailedCreationCallLeavesWhatHasTheNameAndNoTemporary) {
    const FileCreationCalls& system = systemFileCreationCalls();
    const auto failingWith = [](int error) {
        // Taking any arguments lets one lambda stand in for the flush as well as the rename. It
        // sets errno as a real call would, since the reason's text follows from it.
        return [error](auto...) {
            errno = error;
            return -1;
        };
    };
    // Writes "racer" under the name just before the call that gives it.
    const auto racing = [](const std::function<int(const char*, const char*)>& call) {
        return [call](const char* from, const char* to) {
            // Mode "wx" creates the file only if the name is free, so the racer never overwrites
            // anything. The real call then runs and meets the taken name.
            if (std::FILE* racer = std::fopen(to, "wx")) {
                std::fputs("racer", racer);
                std::fclose(racer);
            }
            return call(from, to);
        };
    };
    // The calls are listed as flush, rename, link. EINVAL from the rename leads on to the link,
    // while EACCES ends the write with a reason. An empty content means that no file may be left.
    const struct Case {
        const char* what;
        FileCreationCalls calls;
        bool written;
        std::string reason, content;
    } cases[] = {
        {"raced rename", {system.sync, racing(system.renameWithoutReplacing), system.link}, false, "already exists",
         "racer"},
        {"failed flush", {failingWith(EIO), system.renameWithoutReplacing, system.link}, false,
         "cannot write: Input/output error", ""},
        {"failed rename", {system.sync, failingWith(EACCES), system.link}, false, "cannot write: Permission denied",
         ""},
        {"link for rename", {system.sync, failingWith(EINVAL), system.link}, true, "", "new"},
        {"raced link", {system.sync, failingWith(EINVAL), racing(system.link)}, false, "already exists", "racer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder for each case keeps one case's out.png from being the next one's taken name.
        TempDir folder;
        const std::string path = folder.path("out.png");
        reason.clear();
        EXPECT_EQ(writeNewFile(path, writing("new"), reason, c.calls), c.written);
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(contentOf(path), c.content);
        const std::string slashed = folder.path("");
        const std::set<std::string> left = namesIn(slashed.substr(0, slashed.size() - 1));
        EXPECT_EQ(left, c.content.empty() ? std::set<std::string>{} : std::set<std::string>{"out.png"});
    }
}

TEST_F(OutputFile, ANumberRacedAwayBeforeTheRenameIsPassedOver) {
    const FileCreationCalls& system = systemFileCreationCalls();
    FileCreationCalls calls = system;
    calls.renameWithoutReplacing = [&](const char* from, const char* to) {
        // The number 1 is free when the write starts and is taken only here, just before the
        // rename. The writer has to treat the refused rename as a taken number and go on to 2,
        // without replacing the "r".
        if (std::string(to).find("-001") != std::string::npos) dir.writeBytes("hills-001.png", {'r'});
        return system.renameWithoutReplacing(from, to);
    };
    std::string taken;
    ASSERT_TRUE(writeNumberedFile(folder(), "hills", ".png", writing("mine"), taken, reason, calls)) << reason;
    EXPECT_EQ(taken, dir.path("hills-002.png"));
    EXPECT_EQ(contentOf(dir.path("hills-001.png")), "r");
    EXPECT_EQ(contentOf(taken), "mine");
    EXPECT_EQ(namesIn(folder()), (std::set<std::string>{"hills-001.png", "hills-002.png"}));
}

}  // namespace
