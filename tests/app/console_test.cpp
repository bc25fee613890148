#include <algorithm>
#include <csignal>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "app/console/console_output.h"
#include "app/console/console_text.h"

namespace {

TEST(MouseLine, ReportsPressesAndReleasesOnly) {
    EXPECT_EQ(mouseLine(0, 0, 10, 20), "Le boutton 0 a ete enfoncer en 10, 20\n");
    EXPECT_EQ(mouseLine(2, 1, 639, 0), "Le boutton 2 a ete relacher en 639, 0\n");
    EXPECT_EQ(mouseLine(1, 2, 5, 5), "");
}

TEST(EscapedForConsole, LeavesTextAndValidUtf8AndEscapesTheRest) {
    const struct {
        std::string text, shown;
    } cases[] = {
        {"/tmp/plain name-1.bmp", "/tmp/plain name-1.bmp"},
        {"caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x98\x80"},
        {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
        {"back\\slash", "back\\\\slash"},
        {"\x1b[2J\x07\x7f", "\\x1b[2J\\x07\\x7f"},
        {"c1 \xc2\x9b control", "c1 \\xc2\\x9b control"},
        {"bad \xff\xfe bytes", "bad \\xff\\xfe bytes"},
        {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
        {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
        {"past U+10FFFF \xf4\x90\x80\x80", "past U+10FFFF \\xf4\\x90\\x80\\x80"},
        {"cut \xe2\x82", "cut \\xe2\\x82"},
        // Each end of every range that is escaped or let through, one byte
        // or one code point either side.
        {"\x01", "\\x01"},
        {"\x1f", "\\x1f"},
        {" ~", " ~"},
        {"\x7f", "\\x7f"},
        {"\xc2\x80", "\\xc2\\x80"},  // U+0080, the first C1 control
        {"\xc2\x9f", "\\xc2\\x9f"},  // U+009F, the last
        {"\xc2\xa0", "\xc2\xa0"},  // U+00A0
        {"\xc1\xbf", "\\xc1\\xbf"},  // U+007F written long
        {"\xdf\xbf", "\xdf\xbf"},  // U+07FF
        {"\xe0\x9f\xbf", "\\xe0\\x9f\\xbf"},  // U+07FF written long
        {"\xe0\xa0\x80", "\xe0\xa0\x80"},  // U+0800
        {"\xed\x9f\xbf", "\xed\x9f\xbf"},  // U+D7FF, below the surrogates
        {"\xed\xbf\xbf", "\\xed\\xbf\\xbf"},  // U+DFFF, the last surrogate
        {"\xee\x80\x80", "\xee\x80\x80"},  // U+E000, above them
        {"\xef\xbf\xbf", "\xef\xbf\xbf"},  // U+FFFF
        {"\xf0\x8f\xbf\xbf", "\\xf0\\x8f\\xbf\\xbf"},  // U+FFFF written long
        {"\xf0\x90\x80\x80", "\xf0\x90\x80\x80"},  // U+10000
        {"\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},  // U+10FFFF, the last
        {"\xf5\x80\x80\x80", "\\xf5\\x80\\x80\\x80"},
        {"\xe2\x28\xa1", "\\xe2(\\xa1"},  // a lead whose second byte does not follow
        {"\xe2\x82\x28", "\\xe2\\x82("},  // nor its third
        {"\x80", "\\x80"},  // a follower alone
    };
    for (const auto& c : cases) EXPECT_EQ(escapedForConsole(c.text), c.shown) << c.shown;
}

TEST(FileMessageLine, IsOneLineWhateverThePathAndTextHold) {
    EXPECT_EQ(fileMessageLine("a.bmp", "cannot open: No such file or directory"),
              "reliefscope: a.bmp: cannot open: No such file or directory\n");
    EXPECT_EQ(fileMessageLine("x\nreliefscope: y.bmp", "one\ntwo"), "reliefscope: x\\nreliefscope: y.bmp: one\\ntwo\n");
}

int pendingBytes(int readEnd) {
    int count = 0;
    ioctl(readEnd, FIONREAD, &count);
    return count;
}

TEST(ConsoleLine, LongLinesAreCutWithAMarkerBetweenCharacters) {
    const std::string marker = kCutMarker;
    const struct {
        std::string path, text;
    } cases[] = {
        // Every byte of the name turns into a four-byte escape.
        {std::string(4000, '\xff'), "cannot open: No such file or directory"},
        {std::string(100000, 'a'), "cannot open: File name too long"},
        {"/tmp/\xe6\x97\xa5" + std::string(5000, '\xe6'), std::string(9000, '\x1b')},
        {std::string(3000, '\xe6') + "\x97\xa5", "reason"},
    };
    for (const auto& c : cases) {
        const std::string line = fileMessageLine(c.path, c.text);
        SCOPED_TRACE(line.substr(0, 80));
        EXPECT_LE(line.size(), kMaxConsoleLineBytes);
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
        EXPECT_EQ(line.back(), '\n');
        EXPECT_NE(line.find(marker), std::string::npos);
        // Escapes come whole before the marker, and short texts whole.
        const size_t cut = line.find(marker);
        const size_t lastEscape = line.rfind('\\', cut);
        EXPECT_TRUE(lastEscape == std::string::npos || lastEscape + 4 <= cut) << line.substr(lastEscape, 12);
        if (c.text.size() < 100) {
            EXPECT_NE(line.find(": " + c.text + "\n"), std::string::npos);
        }
    }
    // A short line stays as it is; any line comes out fitted, a character
    // of several bytes kept whole or left out.
    EXPECT_EQ(fileMessageLine("a.png", "b"), "reliefscope: a.png: b\n");
    const std::string wide = std::string(4093, 'x') + "\xe6\x97\xa5\xe6\x97\xa5\n";
    EXPECT_EQ(fittedConsoleLine(wide), std::string(4090, 'x') + marker + "\n");
    EXPECT_EQ(fittedConsoleLine(std::string(5000, 'y')), std::string(4091, 'y') + marker);
    EXPECT_EQ(fittedConsoleLine(std::string(4096, 'z')), std::string(4096, 'z'));
}

// A line written after the angle line starts a line of its own; the angle
// line rewrites itself in place, and a mouse button's line ends it.
TEST(ConsoleOutput, ALineAfterTheAngleStartsALineOfItsOwn) {
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0);
    ConsoleOutput output(fds[1]);
    output.write("258 x 200\n");
    output.write("\ragx = 0.000000");
    output.write("\ragx = 0.500000");
    output.write("legend shown\n");
    output.write("\ragx = 1.000000");
    output.writeOnTheSameLine("Le boutton 0 a ete enfoncer en 1, 2\n");
    output.write("\ragx = 1.500000");
    output.write("");
    output.write("colours: terrain ramp\n");
    output.write("light from 300 degrees, 45 degrees up\n");
    // A line erased back to its start leaves no line to end.
    output.write("\rreading");
    output.write("\r\033[K");
    output.write("saved\n");
    char bytes[512];
    const ssize_t count = read(fds[0], bytes, sizeof bytes);
    ASSERT_GT(count, 0);
    EXPECT_EQ(std::string(bytes, static_cast<size_t>(count)),
              "258 x 200\n\ragx = 0.000000\ragx = 0.500000\nlegend shown\n\ragx = 1.000000"
              "Le boutton 0 a ete enfoncer en 1, 2\n\ragx = 1.500000\ncolours: terrain ramp\n"
              "light from 300 degrees, 45 degrees up\n\rreading\r\033[Ksaved\n");
    for (int fd : fds) close(fd);
}

TEST(ConsoleOutput, StopsForGoodOnceAWriteFails) {
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    ConsoleOutput output(full);
    output.write("agx = 0.000000");
    EXPECT_TRUE(output.failed());
    // The same descriptor, writable now, stays unused.
    dup2(fds[1], full);
    output.write("agx = 0.000000");
    EXPECT_EQ(pendingBytes(fds[0]), 0);
    for (int fd : {full, fds[0], fds[1]}) close(fd);
}

TEST(ConsoleOutput, FailsWhenTheReaderHasGone) {
    std::signal(SIGPIPE, SIG_IGN);
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    close(fds[0]);
    ConsoleOutput output(fds[1]);
    output.write("Le boutton 0 a ete enfoncer en 1, 2\n");
    EXPECT_TRUE(output.failed());
    close(fds[1]);
}

TEST(ConsoleOutput, DropsWhatAFullPipeCannotTakeWithoutWaiting) {
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0);
    const std::string block(4096, 'x');
    while (write(fds[1], block.data(), block.size()) > 0) {
    }
    const int queued = pendingBytes(fds[0]);
    // A blocking descriptor, as standard output is.
    fcntl(fds[1], F_SETFL, 0);
    ConsoleOutput output(fds[1]);
    output.write("\ragx = 0.000000");
    EXPECT_FALSE(output.failed());
    EXPECT_EQ(pendingBytes(fds[0]), queued);
    for (int fd : fds) close(fd);
}

TEST(ConsoleOutput, ALineLongerThanThePipeHasRoomForIsCutRatherThanWaitedFor) {
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0);
    // Two pages, filled, then one read out: room for one page.
    ASSERT_GT(fcntl(fds[1], F_SETPIPE_SZ, 8192), 0);
    const std::string page(4096, 'x');
    while (write(fds[1], page.data(), page.size()) > 0) {
    }
    char drained[4096];
    ASSERT_EQ(read(fds[0], drained, sizeof drained), 4096);
    const int queued = pendingBytes(fds[0]);
    fcntl(fds[1], F_SETFL, 0);
    ConsoleOutput output(fds[1]);
    // A write that waited for the reader would never end; the alarm ends
    // the test instead.
    alarm(20);
    output.write(fileMessageLine(std::string(10000, 'p'), "cannot open: No such file or directory"));
    alarm(0);
    EXPECT_FALSE(output.failed());
    EXPECT_EQ(pendingBytes(fds[0]), queued + 4096);
    for (int fd : fds) close(fd);
}

}  // namespace
