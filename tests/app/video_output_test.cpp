// Videos written without a display (--output OUT.mp4, .webm, .gif), decoded
// back through libavformat and libavcodec.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/fixtures.h"
#include "support/png_file.h"
#include "support/video_file.h"
#include "support/viewer_process.h"

namespace {

const std::string kPicture = std::string(EXAMPLES_DIR) + "/hills.bmp";

// An output file's extension and the name of the codec that the decoder must report for it.
struct VideoCase {
    const char* extension;
    const char* codec;
};

// Found by GoogleTest through the type's namespace, so a failure shows the extension instead of
// the struct's bytes.
void PrintTo(const VideoCase& c, std::ostream* out) { *out << c.extension; }

class VideoOutputTest : public testing::TestWithParam<VideoCase> {};

// Every frame the PNG turntable writes is in the video, at its size and
// rate, the first within the codec's loss of the first PNG; with an orbit
// as without.
TEST_P(VideoOutputTest, HoldsTheFramesOfThePngTurntable) {
    TempDir dir;
    // The number of extra arguments, 0 or 2, goes into the file names, which keeps the outputs of
    // the two rounds apart.
    for (const std::vector<std::string>& turn : {std::vector<std::string>{}, std::vector<std::string>{"--orbit", "360"}}) {
        SCOPED_TRACE(testing::PrintToString(turn));
        const std::string video = dir.path(std::string("turn") + std::to_string(turn.size()) + GetParam().extension);
        const std::string frames = dir.path("turn" + std::to_string(turn.size()) + "-%d.png");
        // Both runs get the same frames, size and keys, so the PNG files can stand as the
        // reference for the video.
        std::vector<std::string> args = {"--frames", "6", "--size", "160x96", "--keys", "pp", kPicture};
        args.insert(args.end(), turn.begin(), turn.end());
        std::vector<std::string> pngArgs = args, videoArgs = args;
        // The output options are put in front of the shared ones; the PNG run takes no --fps,
        // which belongs to videos.
        pngArgs.insert(pngArgs.begin(), {"--output", frames});
        videoArgs.insert(videoArgs.begin(), {"--output", video, "--fps", "25"});
        ASSERT_EQ(runViewer(pngArgs).status, 0);
        const Finished run = runViewer(videoArgs);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "reliefscope: saved " + video + "\n");
        EXPECT_EQ(run.err, "");

        const DecodedVideo decoded = decodeVideo(video);
        EXPECT_EQ(decoded.codec, GetParam().codec);
        EXPECT_EQ(decoded.width, 160);
        EXPECT_EQ(decoded.height, 96);
        EXPECT_NEAR(decoded.framesPerSecond, 25, 0.5);
        // Asserted, as the comparisons below index up to frame 5.
        ASSERT_EQ(decoded.frames.size(), 6u);
        // PNG files are numbered from 1 and decoded frames from 0. Lossy codecs rule out equality,
        // so a signal-to-noise ratio above 35 dB counts as the same picture.
        EXPECT_GT(psnr(readPng(dir.path("turn" + std::to_string(turn.size()) + "-1.png")).rgb, decoded.frames[0]), 35);
        EXPECT_GT(psnr(readPng(dir.path("turn" + std::to_string(turn.size()) + "-6.png")).rgb, decoded.frames[5]), 35);
        // Frames three apart must score below 30 dB. This shows that the picture really turns and
        // that 35 dB is not reached by just any two frames.
        EXPECT_LT(psnr(decoded.frames[0], decoded.frames[3]), 30);
    }
}

// The case's name is the extension without its dot, since a GoogleTest name may not contain one.
INSTANTIATE_TEST_SUITE_P(Formats, VideoOutputTest,
                         testing::Values(VideoCase{".mp4", "h264"}, VideoCase{".webm", "vp9"}, VideoCase{".gif", "gif"}),
                         [](const testing::TestParamInfo<VideoCase>& info) { return std::string(info.param.extension + 1); });

TEST(VideoOutput, BadValuesEndTheRunOnOneLineWritingNothing) {
    TempDir dir;
    const std::string usage = "Usage: reliefscope [OPTION]... PICTURE [HEIGHTS]\n";
    const std::string counts = "is not a count of frames a second from 1 to 1000\n";
    // One fault a row: a rate that is zero, negative or no number, --fps without a video, a frame
    // number in a video's name, and an odd width.
    const struct {
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {{"--output", dir.path("v.mp4"), "--fps", "0"}, "reliefscope: option '--fps': '0' " + counts},
        {{"--output", dir.path("v.mp4"), "--fps", "-5"}, "reliefscope: option '--fps': '-5' " + counts},
        {{"--output", dir.path("v.mp4"), "--fps", "fast"}, "reliefscope: option '--fps': 'fast' " + counts},
        {{"--output", dir.path("v.png"), "--fps", "25"}, "reliefscope: option '--fps' needs a video --output (.mp4, .webm or .gif)\n"},
        {{"--fps", "25"}, "reliefscope: option '--fps' needs a video --output (.mp4, .webm or .gif)\n"},
        {{"--output", dir.path("v-%d.webm")},
         "reliefscope: option '--output': '" + dir.path("v-%d.webm") + "' is a video, one file, and may hold no %d\n"},
        {{"--output", dir.path("v.mp4"), "--size", "161x96"},
         "reliefscope: option '--size': a .mp4 or .webm video needs an even width and height, not 161x96\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        // The picture goes last and is readable, so the refusal can come only from the options.
        args.push_back(kPicture);
        const Finished run = runViewer(args);
        EXPECT_EQ(run.status, 2) << c.line;
        EXPECT_EQ(run.err, c.line + usage);
        EXPECT_EQ(run.out, "");
    }
    // The folder is still empty: a refused option leaves not even an unfinished file.
    EXPECT_EQ(namesIn(dir.path("")), std::set<std::string>{});
}

// Unlike a bad option, a failure to write ends with status 1 and prints no usage.
TEST(VideoOutput, AVideoThatCannotBeWrittenFailsOnOneLineLeavingNoFile) {
    TempDir dir;
    // Stands in the way of the second case, which must refuse to replace it.
    dir.writeBytes("taken.gif", {'o', 'l', 'd'});
    for (const auto& [out, line] :
         {std::pair{dir.path("missing/v.mp4"),
                    "reliefscope: " + dir.path("missing/v.mp4") + ": cannot create a file in its folder: No such file or directory\n"},
          std::pair{dir.path("taken.gif"), "reliefscope: " + dir.path("taken.gif") + ": already exists\n"}}) {
        const Finished run = runViewer({"--output", out, "--frames", "3", kPicture});
        EXPECT_EQ(run.status, 1) << line;
        EXPECT_EQ(run.err, line);
        EXPECT_EQ(run.out, "");
    }
    // The old file is the one name left, so neither attempt leaves a partial or temporary file
    // behind.
    EXPECT_EQ(namesIn(dir.path("")), std::set<std::string>{"taken.gif"});
}

}  // namespace
