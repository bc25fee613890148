/*
 * Queues pictures on a FrameSaver and polls takeFinished for their outcomes, since the writing
 * ends at a moment the test cannot know. The saver gets only a base name, so each test first makes
 * its own folder the working directory. Outcomes are checked for their order, their text and the
 * reason given when a save fails.
 */
#include "app/workers/frame_saver.h"

#include <thread>

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/address_space_limit.h"
#include "support/fixtures.h"

namespace {

using namespace std::chrono_literals;

// Runs in a fresh folder, where saves go, and comes back.
class FrameSaverTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(getcwd(home, sizeof home), nullptr);
        ASSERT_EQ(chdir(dir.path("").c_str()), 0);
    }
    // The working directory belongs to the whole process: without going back, the next test would
    // start in this one's folder.
    void TearDown() override { ASSERT_EQ(chdir(home), 0); }

    std::vector<FrameSaved> waitForSaves(FrameSaver& saver, size_t count) {
        std::vector<FrameSaved> all;
        // Gives up after 500 sleeps of 10 ms, about 5 s, and may then return fewer than count, so
        // callers assert the size before indexing.
        for (int attempt = 0; attempt < 500 && all.size() < count; ++attempt) {
            for (FrameSaved& saved : saver.takeFinished()) all.push_back(std::move(saved));
            if (all.size() < count) std::this_thread::sleep_for(10ms);
        }
        return all;
    }

    TempDir dir;
    char home[4096] = {};
};

RgbPicture picture(int32_t side) {
    return RgbPicture{side, side, std::vector<uint8_t>(size_t(side) * size_t(side) * 3, 200)};
}

TEST_F(FrameSaverTest, WritesEachFrameInTurnUnderTheNextNumber) {
    FrameSaver saver;
    EXPECT_FALSE(saver.saving());
    // The first picture holds 270000 bytes, the second 12: written side by side, the small one
    // could finish first and break the order checked below.
    for (int32_t side : {300, 2, 40}) saver.save(picture(side), "hills");
    EXPECT_TRUE(saver.saving());
    const std::vector<FrameSaved> saved = waitForSaves(saver, 3);
    ASSERT_EQ(saved.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_TRUE(saved[k].written);
        EXPECT_EQ(saved[k].line, "reliefscope: saved hills-00" + std::to_string(k + 1) + ".png\n");
    }
    EXPECT_FALSE(saver.saving());
}

// /sys takes no files, whoever asks.
TEST_F(FrameSaverTest, ASaveThatCannotBeWrittenComesBackAsItsReason) {
    ASSERT_EQ(chdir("/sys"), 0);
    FrameSaver saver;
    saver.save(picture(4), "hills");
    const std::vector<FrameSaved> saved = waitForSaves(saver, 1);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_FALSE(saved[0].written);
    // rfind from position 0 matches only at the start, leaving the system's own reason after it
    // open.
    EXPECT_EQ(saved[0].line.rfind("reliefscope: hills-NNN.png: cannot create a file in its folder: ", 0), 0u)
        << saved[0].line;
}

// Under an address-space limit with no room for a thread's stack, the save
// is refused on one line, and the next, with room again, is written.
TEST_F(FrameSaverTest, ASaveWithNoThreadToWriteItIsRefusedAndTheNextIsWritten) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer cannot run under an address-space limit";
#endif
    FrameSaver saver;
    {
        const AddressSpaceLimit limit(size_t{1} << 20);
        saver.save(picture(4), "hills");
    }
    saver.save(picture(4), "hills");
    const std::vector<FrameSaved> saved = waitForSaves(saver, 2);
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_FALSE(saved[0].written);
    EXPECT_EQ(saved[0].line.rfind("reliefscope: hills-NNN.png: cannot start writing: ", 0), 0u) << saved[0].line;
    EXPECT_TRUE(saved[1].written) << saved[1].line;
}

}  // namespace
