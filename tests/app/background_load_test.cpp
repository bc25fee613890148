// Loads on worker threads, and frames drawn while one ends.
#include <cerrno>
#include <functional>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "app/workers/background_load.h"
#include "app/controls/startup.h"
#include "app/viewer.h"
#include "terrain/map_drape.h"
#include "render/frame_context.h"
#include "render/relief_frame.h"
#include "support/fixtures.h"
#include "support/frame_readback.h"
#include "support/raster_files.h"

namespace {

// Starts a load that must start.
void startLoad(BackgroundLoader& loader, const std::string& path, const PixelGrid* heights = nullptr) {
    std::string reason;
    // A failed ASSERT returns from this helper only, so the test calling it goes on.
    ASSERT_TRUE(loader.start(path, reason, heights)) << reason;
}

// Polls until the loader hands over a result, with no time limit: call it only after a start that
// succeeded, as it would otherwise spin for ever.
FinishedLoad waitForLoad(BackgroundLoader& loader) {
    std::optional<FinishedLoad> finished;
    while (!(finished = loader.takeFinished())) std::this_thread::yield();
    return std::move(*finished);
}

TEST(BackgroundLoader, OnlyTheLoadStartedLastGivesItsPicture) {
    TempDir dir;
    // At 300 x 300 against 5 x 4, a dropped load has more to decode than the one that replaces it,
    // so it may still be running when the last is taken.
    const std::string first = dir.writeBitmap("first.bmp", solidGrid(300, 300, 1, 2, 3));
    const std::string last = dir.writeBitmap("last.bmp", solidGrid(5, 4, 4, 5, 6));
    BackgroundLoader loader;
    EXPECT_FALSE(loader.loading());
    EXPECT_FALSE(loader.takeFinished());
    startLoad(loader, first);
    startLoad(loader, first);
    startLoad(loader, last);
    EXPECT_TRUE(loader.loading());
    const FinishedLoad finished = waitForLoad(loader);
    EXPECT_TRUE(finished.read) << finished.reason;
    EXPECT_EQ(finished.path, last);
    EXPECT_EQ(finished.grid.width, 5);
    EXPECT_EQ(finished.grid.at(0, 0).b, 6);
    // Taking the result ends loading() even if dropped loads still have threads at work;
    // anyRunning() is what tells of those.
    EXPECT_FALSE(loader.loading());
    // The loads dropped end and give nothing.
    while (loader.anyRunning()) std::this_thread::yield();
    EXPECT_FALSE(loader.takeFinished());
}

TEST(BackgroundLoader, APictureComesWithItsLevels) {
    TempDir dir;
    const PixelGrid picture = noisyGrid(70, 45, 3);
    BackgroundLoader loader;
    startLoad(loader, dir.writeBitmap("p.bmp", picture));
    const FinishedLoad finished = waitForLoad(loader);
    ASSERT_TRUE(finished.read) << finished.reason;
    const GridPyramid want = buildGridPyramid(finished.grid, 1);
    ASSERT_EQ(finished.levels.coarser.size(), want.coarser.size());
    // Pins the count itself, so that two empty pyramids could not pass as equal.
    ASSERT_EQ(want.coarser.size(), 4u);
    const PixelGrid& coarsest = finished.levels.coarser.back();
    for (size_t k = 0; k < coarsest.samples.size(); ++k) EXPECT_EQ(coarsest.samples[k].r, want.coarser.back().samples[k].r);
}

// With heights, the picture read is made their colours on the worker, as
// at start-up: draped by map position, its levels those of the draped grid;
// or paired by pixel, with the note on their sizes.
TEST(BackgroundLoader, APictureForHeightsIsDrapedOrPairedOnTheWorker) {
    TempDir dir;
    RasterImage dem = bandOf(8, 8, RasterImage::Type::Int16, [](int32_t i, int32_t j) { return i * j; });
    dem.crs = "EPSG:32631";
    dem.geoTransform = std::array<double, 6>{500000, 30, 0, 5000000, 0, -30};
    // Declared before the loader and so destroyed after it, which keeps the pointer given to
    // start() valid for the loader's whole life.
    const PixelGrid heights = loadedGrid(writeRasterFile(dir, "dem.tif", "GTiff", dem));
    RasterImage photo;
    photo.width = photo.height = 24;
    photo.bands = 3;
    // Red grows with the column and green with the row, so a shifted or transposed drape changes
    // the samples. The largest value, 10 * 23 = 230, still fits a byte.
    photo.value = [](int band, int32_t i, int32_t j) { return band == 0 ? 10 * j : band == 1 ? 10 * i : 99; };
    photo.crs = dem.crs;
    // Same corner as the heights, and 24 pixels of 10 m span the same 240 m as 8 of 30 m, so each
    // height sample covers 3 x 3 photo pixels.
    photo.geoTransform = std::array<double, 6>{500000, 10, 0, 5000000, 0, -10};
    const std::string photoPath = writeRasterFile(dir, "photo.tif", "GTiff", photo);
    PixelGrid want;
    std::string reason;
    // The expected colours come from draping the same two files directly on the test's own thread.
    ASSERT_TRUE(drapeByMapPosition(loadedGrid(photoPath), heights, want, reason)) << reason;

    BackgroundLoader loader;
    startLoad(loader, photoPath, &heights);
    const FinishedLoad draped = waitForLoad(loader);
    ASSERT_TRUE(draped.read) << draped.reason;
    ASSERT_EQ(draped.grid.width, 8);
    ASSERT_EQ(draped.grid.height, 8);
    for (size_t k = 0; k < want.samples.size(); ++k) {
        EXPECT_EQ(draped.grid.samples[k].r, want.samples[k].r) << k;
        EXPECT_EQ(draped.grid.samples[k].g, want.samples[k].g) << k;
    }
    ASSERT_FALSE(draped.levels.coarser.empty());
    // Half the draped width of 8; levels built from the photo before draping would start at 12.
    EXPECT_EQ(draped.levels.coarser.front().width, 4);
    EXPECT_TRUE(draped.notes.empty());

    // A plain bitmap carries no map position, so this one is paired by pixel: it keeps its own 5 x
    // 4 size and brings a note.
    startLoad(loader, dir.writeBitmap("p.bmp", solidGrid(5, 4, 1, 2, 3)), &heights);
    const FinishedLoad paired = waitForLoad(loader);
    ASSERT_TRUE(paired.read) << paired.reason;
    EXPECT_EQ(paired.grid.width, 5);
    EXPECT_EQ(paired.notes, std::vector<std::string>{pairingNote(paired.grid, heights)});
}

// With no thread to be had, a load is refused, and the one under way
// (waiting for its file, written just now, to settle) goes on and gives its
// picture.
TEST(BackgroundLoader, ALoadWithNoThreadIsRefusedAndTheOneUnderWayGoesOn) {
    TempDir dir;
    const std::string first = dir.writeBitmap("first.bmp", solidGrid(5, 4, 1, 2, 3));
    bool refuse = false;
    // The loader gets its threads from this function, which holds refuse by reference, so the test
    // can make thread creation fail part-way through.
    BackgroundLoader loader([&refuse](std::function<void()> work) {
        // The same exception std::thread throws when the system has no thread to give.
        if (refuse) throw std::system_error(EAGAIN, std::generic_category());
        return std::thread(std::move(work));
    });
    startLoad(loader, first);
    std::string reason;
    refuse = true;
    // other.bmp is never written, yet the reason expected below is the missing thread, not the
    // missing file.
    EXPECT_FALSE(loader.start(dir.path("other.bmp"), reason));
    EXPECT_EQ(reason, "cannot start a thread for the reload: Resource temporarily unavailable");
    const FinishedLoad finished = waitForLoad(loader);
    EXPECT_TRUE(finished.read) << finished.reason;
    EXPECT_EQ(finished.path, first);
}

// An absent file does not make start() fail: the refusal arrives through takeFinished() like a
// picture would, with read false and the path still filled in.
TEST(BackgroundLoader, ARefusalComesBackWithItsReason) {
    TempDir dir;
    BackgroundLoader loader;
    startLoad(loader, dir.path("absent.png"));
    const FinishedLoad finished = waitForLoad(loader);
    EXPECT_FALSE(finished.read);
    EXPECT_EQ(finished.reason, "cannot open: No such file or directory");
    EXPECT_EQ(finished.path, dir.path("absent.png"));
}

TEST(BackgroundLoader, FramesDrawnWhileALoadEndsShowTheOldPictureOrTheWholeNewOne) {
    constexpr int kSize = 256;
    prepareFrameContext(kSize);
    TempDir dir;
    Viewer viewer;
    viewer.grids.first = solidGrid(200, 200, 200, 40, 40);
    viewer.view = startingView(viewer.grids.first, nullptr, dir.path("p.png"));
    // With the turning stopped, two frames of the same picture come out byte for byte equal, which
    // the comparisons below rely on.
    viewer.view.spinZ = 0;
    viewer.orientation = startingOrientation();
    // Large enough that many frames are drawn while it decodes, and of
    // another size, so that half-taken it could not pass for either.
    writeRasterFile(dir, "p.png", "PNG", rasterOfGrid(noisyGrid(1500, 1100, 7)));
    // Takes a finished load before drawing, so a load that has ended by then shows in that very
    // frame.
    const auto frame = [&] {
        takeFinishedReload(viewer);
        renderFrame(viewer.view, viewer.orientation, viewer.cells);
        return readColours(kSize);
    };
    const std::vector<uint8_t> old = frame();
    startLoad(viewer.loader, viewer.view.primaryPath);
    std::vector<std::vector<uint8_t>> during;
    while (viewer.loader.loading()) during.push_back(frame());
    // Drawn once loading() is false, so the new picture has been taken and this frame serves as
    // the reference for it.
    const std::vector<uint8_t> whole = frame();
    // If both pictures drew alike, the check on each frame below would prove nothing.
    ASSERT_NE(whole, old);
    EXPECT_EQ(viewer.view.primaryGrid->width, 1500);
    size_t oldOnes = 0;
    for (const std::vector<uint8_t>& drawn : during) {
        // The last frame of the loop may already show the new picture, so either is right; a mix
        // of the two would equal neither.
        EXPECT_TRUE(drawn == old || drawn == whole);
        oldOnes += drawn == old;
    }
    // At least one frame must have been drawn before the load ended, or the loop above might have
    // had nothing to check.
    EXPECT_GT(oldOnes, 0u);
}

}  // namespace
