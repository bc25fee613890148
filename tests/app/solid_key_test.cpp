// F9 in the real viewer, driven through a private X server.
#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

#include "support/viewer_fixture.h"

namespace {

// A file that cannot be opened reads as an empty string, so two missing files would compare equal.
// The size check in the first test rules that out before the solids are compared.
std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(ViewerTest, F9WritesTheSolidThatStlWritesAfterTheSameKeys) {
    const std::string picture = dir.writeBitmap("hills.bmp", noisyGrid(41, 30, 5));
    viewer = std::make_unique<ViewerProcess>(std::vector<std::string>{"--keys", "vp5", "--width", "70", picture},
                                             server.display(), ViewerStreams{}, dir.path(""));
    window = x.waitForWindow("reliefscope", 20s);
    ASSERT_NE(window, 0u) << viewer->standardError();
    // Keys in the window count as those of --keys; the zoom changes nothing.
    for (const char* key : {"p", "v", "plus", "F9"}) x.typeKey(window, key);
    // The next F9 must wait for this line, because a press while a solid is still being written is
    // refused instead of numbered.
    ASSERT_TRUE(viewer->waitForOutput("reliefscope: wrote hills-001.stl: ", 20s)) << viewer->standardError();
    x.typeKey(window, "F9");
    ASSERT_TRUE(viewer->waitForOutput("reliefscope: wrote hills-002.stl: ", 20s)) << viewer->standardError();
    expectAnsweringUntilEscape();

    // The key string is the run's own "vp5" followed by the p, v and plus typed in the window, so
    // both ways reach the same view. The empty display shows that --stl needs no X server.
    ViewerProcess run({"--stl", dir.path("cli.stl"), "--keys", "vp5pv+", "--width", "70", picture}, "");
    ASSERT_EQ(run.waitForExit(20s), 0) << run.standardError();
    const std::string cli = contentsOf(dir.path("cli.stl"));
    // A binary STL has an 80-byte header and a 4-byte facet count, then 50 bytes a facet. More
    // than 84 bytes therefore means at least one facet, and 284 bytes would be (284 - 84) / 50 = 4
    // facets.
    EXPECT_GT(cli.size(), 84u);
    EXPECT_EQ(contentsOf(dir.path("hills-001.stl")), cli);
    EXPECT_EQ(contentsOf(dir.path("hills-002.stl")), cli);
    // The line gives the file's own count of facets.
    const std::string out = viewer->standardOutput();
    // The index lands just past the file's name, on the first digit; stoul then stops at the first
    // character that is not part of the number.
    const size_t at = out.find("hills-001.stl: ") + std::string("hills-001.stl: ").size();
    EXPECT_EQ(std::stoul(out.substr(at)), (cli.size() - 84) / 50);
}

// Under an address-space limit that holds the window and its picture but
// not the simplified solid, F9 is refused on one line, no file is left,
// not even a temporary one, and the window goes on.
TEST_F(ViewerTest, F9OutOfMemorySaysSoLeavingNoFileAndTheViewerGoesOn) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer cannot start under an address-space limit";
#endif
    const std::string picture = dir.writeBitmap("big.bmp", noisyGrid(2048, 2048, 5));
    const std::string folder = dir.path("out");
    ::mkdir(folder.c_str(), 0755);
    ViewerStreams streams;
    // On one core, so that the memory a pool of threads takes is the same
    // on any machine.
    streams.addressSpaceLimit = size_t{1024} << 20;
    streams.cores = 1;
    viewer = std::make_unique<ViewerProcess>(std::vector<std::string>{"--keys", "5", "--max-error", "0.05", picture},
                                             server.display(), streams, folder);
    window = x.waitForWindow("reliefscope", 20s);
    ASSERT_NE(window, 0u) << viewer->standardError();
    settledPicture();
    x.typeKey(window, "F9");
    EXPECT_TRUE(errorBecomes("reliefscope: big-NNN.stl: not enough memory for the solid\n")) << viewer->standardError();
    expectAnsweringUntilEscape();
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(ViewerTest, F9InAFolderThatCannotBeWrittenSaysWhyAndTheViewerGoesOn) {
    const std::string picture = dir.writeBitmap("hills.bmp", noisyGrid(20, 20, 5));
    // The viewer's folder, removed under it: nothing can be made there, even
    // by root.
    const std::string folder = dir.path("gone");
    ::mkdir(folder.c_str(), 0755);
    viewer = std::make_unique<ViewerProcess>(std::vector<std::string>{"--keys", "5", picture}, server.display(),
                                             ViewerStreams{}, folder);
    window = x.waitForWindow("reliefscope", 20s);
    // The folder may go only once the window is up, since the viewer has to start in it.
    ASSERT_NE(window, 0u) << viewer->standardError();
    ::rmdir(folder.c_str());
    x.typeKey(window, "F9");
    EXPECT_TRUE(errorBecomes("reliefscope: hills-NNN.stl: cannot create a file in its folder: No such file or directory\n"))
        << viewer->standardError();
    expectAnsweringUntilEscape();
}

}  // namespace

namespace {

// Keys typed while the viewer is stopped are all taken between the same two
// frames, long before a solid of this size is written.
TEST_F(ViewerTest, ASecondF9WhileASolidIsWrittenIsRefusedAndEscStopsItLeavingNoFile) {
    const std::string picture = dir.writeBitmap("big.bmp", noisyGrid(700, 700, 5));
    const std::string folder = dir.path("out");
    ::mkdir(folder.c_str(), 0755);
    viewer = std::make_unique<ViewerProcess>(std::vector<std::string>{"--keys", "5", picture}, server.display(),
                                             ViewerStreams{}, folder);
    window = x.waitForWindow("reliefscope", 20s);
    ASSERT_NE(window, 0u) << viewer->standardError();
    settledPicture();
    viewer->pause();
    x.typeKey(window, "F9");
    x.typeKey(window, "F9");
    // Gives both presses time to queue up while the viewer is stopped, so that it finds them
    // together when it resumes.
    std::this_thread::sleep_for(100ms);
    viewer->resume();
    EXPECT_TRUE(errorBecomes("reliefscope: big-NNN.stl: a solid is still being written\n")) << viewer->standardError();
    // The first solid has to be finished before the second half begins. Otherwise the next F9
    // would be refused as well, and Escape would have no second solid to stop.
    ASSERT_TRUE(viewer->waitForOutput("reliefscope: wrote big-001.stl: ", 60s)) << viewer->standardError();

    viewer->pause();
    x.typeKey(window, "F9");
    x.typeKey(window, "Escape");
    std::this_thread::sleep_for(100ms);
    viewer->resume();
    EXPECT_EQ(viewer->waitForExit(60s), 0);
    // Lists the whole folder instead of looking for big-002.stl, so that a partial file under
    // another name fails the test too. With one entry expected, the order of the listing does not
    // matter.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"big-001.stl"});
}

}  // namespace
