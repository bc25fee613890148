// Arrays rebuilt on workers: the frames go on from the arrays there were,
// the new ones arrive whole between two frames, the change asked for last
// wins, and both sets count in the memory budget.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "frame_context.h"
#include "grid/grid_pyramid.h"
#include "render/map_view.h"
#include "render/relief_frame.h"
#include "support/fixtures.h"
#include "support/frame_readback.h"

namespace {

constexpr int kViewport = 160;

// Threads that wait, before they start their work, for the gate to be open,
// or ten seconds at most, so that a build made to wait where it must not
// fails the test instead of holding it.
class Gate {
public:
    void set(bool open) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            open_ = open;
        }
        changed_.notify_all();
    }
    void pass() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(10), [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = true;
};

ThreadStarter startBehind(const std::shared_ptr<Gate>& gate) {
    return [gate](std::function<void()> work) {
        return std::thread([gate, work = std::move(work)] {
            gate->pass();
            work();
        });
    };
}

struct Frame {
    std::vector<uint8_t> colours;
    std::vector<uint32_t> depths;
    bool operator==(const Frame& o) const { return colours == o.colours && depths == o.depths; }
};

class RebuildTest : public testing::Test {
protected:
    void SetUp() override { prepareFrameContext(kViewport); }

    // The frame of view through cells, from the orientation the test keeps.
    Frame frameOf(const ReliefView& view, CellCache& cells) {
        Orientation o = orientation;
        renderFrame(view, o, cells);
        return {readColours(kViewport), readDepths(kViewport)};
    }
    // The frame as arrays built for it alone draw it.
    Frame freshFrameOf(const ReliefView& view) {
        CellCache fresh;
        return frameOf(view, fresh);
    }

    // 600 x 520 points, more than are built in place, whole in the window.
    const PixelGrid grid = noisyGrid(600, 520, 11);
    ReliefView base = [this] {
        ReliefView view = startingReliefView(grid, nullptr);
        view.cellsPerUnit = 420;
        view.heightDivisor = 12;
        view.spinX = 0.02;
        view.spinZ = 0.03;
        return view;
    }();
    Orientation orientation;
};

// What the keys of a view change, each from a view of its own.
struct Change {
    const char* name;
    void (*from)(ReliefView&);
    void (*to)(ReliefView&);
};
void asItIs(ReliefView&) {}
const Change kChanges[] = {
    {"zoom", asItIs, [](ReliefView& v) { v.cellsPerUnit -= 40; }},
    {"centre", asItIs, [](ReliefView& v) { v.centerX -= 5; }},
    {"relief", asItIs, [](ReliefView& v) { v.heightDivisor = 6; }},
    {"finer", [](ReliefView& v) { v.step = 2; }, [](ReliefView& v) { v.step = 1; }},
    {"shade", asItIs, [](ReliefView& v) { v.shaded = true; }},
    {"wire", asItIs, [](ReliefView& v) { v.wireframe = true; }},
    {"turning view from the map", [](ReliefView& v) { v.mode = ViewMode::Map; },
     [](ReliefView& v) { v.cellsPerUnit = 380; }},
};

TEST_F(RebuildTest, TheOldArraysAreDrawnWholeUntilTheNewArriveWhole) {
    for (const Change& change : kChanges) {
        SCOPED_TRACE(change.name);
        ReliefView before = base, after = base;
        change.from(before);
        change.from(after);
        change.to(after);
        const Frame old = freshFrameOf(before), next = freshFrameOf(after);
        ASSERT_FALSE(old == next);

        const auto gate = std::make_shared<Gate>();
        CellCache cells(arrayMemoryBudget, startBehind(gate), Rebuild::OnWorkers);
        ASSERT_EQ(frameOf(before, cells), old);
        gate->set(false);
        for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(frameOf(after, cells), old) << "frame " << frame;
        EXPECT_TRUE(cells.building());
        gate->set(true);
        for (int frame = 0; frame < 10000 && cells.buildsTaken() == 0; ++frame) {
            const Frame drawn = frameOf(after, cells);
            ASSERT_TRUE(drawn == old || (cells.buildsTaken() == 1 && drawn == next)) << "frame " << frame;
        }
        EXPECT_EQ(frameOf(after, cells), next);
        EXPECT_FALSE(cells.building());
    }
}

// Opens the gate a moment from now, for a build that is to be stopped
// while it waits behind the gate: stopping it waits for it.
std::thread openSoon(const std::shared_ptr<Gate>& gate) {
    return std::thread([gate] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        gate->set(true);
    });
}

TEST_F(RebuildTest, AChangeBeforeTheBuildIsDoneWinsAndOneBackToTheArraysDrawnBuildsNothing) {
    ReliefView first = base, second = base;
    first.cellsPerUnit -= 40;
    second.cellsPerUnit -= 80;
    const Frame old = freshFrameOf(base), next = freshFrameOf(second);
    // The first build may be done or not when the second change comes:
    // either way it is never drawn.
    for (bool firstDone : {false, true}) {
        SCOPED_TRACE(firstDone ? "first build done" : "first build under way");
        const auto gate = std::make_shared<Gate>();
        CellCache cells(arrayMemoryBudget, startBehind(gate), Rebuild::OnWorkers);
        frameOf(base, cells);
        gate->set(firstDone);
        EXPECT_EQ(frameOf(first, cells), old);
        if (firstDone) std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::thread opener = openSoon(gate);
        EXPECT_EQ(frameOf(second, cells), old);
        opener.join();
        for (int frame = 0; frame < 10000 && cells.building(); ++frame) frameOf(second, cells);
        EXPECT_EQ(cells.buildsTaken(), 1u);
        EXPECT_EQ(frameOf(second, cells), next);

        // Back before the build is done: the arrays drawn are those asked
        // for, and the build is let go.
        gate->set(false);
        EXPECT_EQ(frameOf(base, cells), next);
        opener = openSoon(gate);
        EXPECT_EQ(frameOf(second, cells), next);
        opener.join();
        EXPECT_FALSE(cells.building());
        EXPECT_EQ(cells.buildsTaken(), 1u);
    }
}

// A budget that can be set, and made to wait on one of the calls made
// from workers (each build reads it once) until a gate opens.
size_t budgetLimit = 0;
int budgetCalls = 0;
int budgetWaitsOnCall = 0;
Gate budgetGate;
std::thread::id testThread;
size_t settableBudget() {
    if (std::this_thread::get_id() != testThread && ++budgetCalls == budgetWaitsOnCall) budgetGate.pass();
    return budgetLimit;
}

TEST_F(RebuildTest, WhereBothSetsDoNotFitTheOldGoFirstAndACoarserLevelIsDrawnMeanwhile) {
    const GridPyramid levels = buildGridPyramid(grid, 1);
    base.primaryPyramid = &levels;
    ReliefView after = base;
    after.centerX -= 5;
    CellCache cells(settableBudget, startThread, Rebuild::OnWorkers);
    testThread = std::this_thread::get_id();
    budgetLimit = size_t{1} << 40;
    frameOf(base, cells);
    const size_t set = cells.bytesHeld();
    const Frame old = freshFrameOf(base), next = freshFrameOf(after), coarse = freshFrameOf(levelView(after, 1));
    ASSERT_FALSE(coarse == old || coarse == next);
    // The first build finds it cannot be held beside the arrays drawn; the
    // second, which can, waits until the stand-in has been seen.
    budgetLimit = gridBytes(base) + set + set / 2;
    budgetCalls = 0;
    budgetWaitsOnCall = 2;
    budgetGate.set(false);
    enum { Old, Coarse, Next } seen = Old;
    for (int frame = 0; frame < 10000 && seen != Next; ++frame) {
        const Frame drawn = frameOf(after, cells);
        if (drawn == coarse) {
            EXPECT_NE(seen, Next);
            seen = Coarse;
            EXPECT_LE(cells.bytesHeld(), set / 8);
            budgetGate.set(true);
        } else if (drawn == next) {
            EXPECT_EQ(seen, Coarse) << "the new arrays came before the stand-in was seen";
            seen = Next;
        } else {
            ASSERT_TRUE(drawn == old && seen == Old) << "frame " << frame;
        }
    }
    EXPECT_EQ(seen, Next);
    EXPECT_EQ(cells.bytesHeld(), set);
    budgetGate.set(true);
}

TEST_F(RebuildTest, SmallArraysAreBuiltInPlaceOnWorkersToo) {
    const PixelGrid small = noisyGrid(200, 150, 3);
    ReliefView view = startingReliefView(small, nullptr), after = view;
    after.cellsPerUnit = 100;
    CellCache cells(Rebuild::OnWorkers);
    frameOf(view, cells);
    EXPECT_EQ(frameOf(after, cells), freshFrameOf(after));
    EXPECT_FALSE(cells.building());
}

}  // namespace
