// Tab, a and 0 as the viewer acts on them, with the orientation they set.
#include <cmath>

#include <gtest/gtest.h>

#include "app/controls/startup.h"
#include "app/viewer.h"
#include "render/view_fit.h"
#include "support/fixtures.h"

namespace {

// Sends keys straight to handleKey, with no window, and checks the view and orientation they leave
// behind. Each test starts a viewer on a small grid, usually disturbs it with moveAway, presses
// the key under test and compares the result with a saved copy or with a fit worked out afresh.
// The state lies in two places, viewer.view for mode, zoom, centre and spins, and
// viewer.orientation for the attitude, so most tests check both.
void expectOrientation(const Orientation& got, const Orientation& want) {
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) EXPECT_NEAR(got.matrix()[c][r], want.matrix()[c][r], 1e-12);
}

// A viewer over grid as main starts it, its view moved away from the start.
void startOn(Viewer& viewer, const PixelGrid& grid, bool map) {
    // The view has to exist before startViewing gives it a mode. Turning is no more than a request
    // here: a grid with fineHeights opens in the map view all the same.
    viewer.view = startingView(grid, nullptr, "p.bmp");
    startViewing(viewer, map ? ViewMode::Map : ViewMode::Turning);
}

// The view is as fitView fits it under the orientation.
void expectFitted(const ReliefView& view, const glm::dmat3& orientation) {
    // The expected fit is computed on a copy by fitView itself, from the same stride and spacing.
    // The two results can therefore be compared exactly, without a tolerance.
    ReliefView fitted = view;
    fitView(fitted, orientation);
    EXPECT_EQ(view.cellsPerUnit, fitted.cellsPerUnit);
    EXPECT_EQ(view.centerX, fitted.centerX);
    EXPECT_EQ(view.centerY, fitted.centerY);
}

// Disturbs both halves of the state: the keys change the view, and the turn changes the
// orientation directly. Without this, a key that did nothing could pass for one that restores the
// start.
void moveAway(Viewer& viewer) {
    for (unsigned char key : {'8', '+', 'p', 'd', 'v', ' ', 'h'}) handleKey(viewer, key);
    viewer.orientation.rotate(30, {0, 1, 0});
}

// Tab does not return to the view it left. The second Tab gives the turning view as the run
// started it, so the comparison is with a copy taken before moveAway.
TEST(MapKeys, TabOpensTheMapViewFittedAndStillAndTabAgainTheFreshPictureView) {
    const PixelGrid grid = noisyGrid(120, 60, 1);
    Viewer viewer;
    startOn(viewer, grid, false);
    const ViewState fresh = viewer.view;
    EXPECT_EQ(fresh.mode, ViewMode::Turning);
    moveAway(viewer);
    EXPECT_EQ(handleKey(viewer, '\t'), KeyRequest::ToggleMapView);
    // This is a reference and follows viewer.view. After the next Tab it would read the turning
    // view, so the checks on the map view must come before that press.
    const ViewState& map = viewer.view;
    EXPECT_EQ(map.mode, ViewMode::Map);
    EXPECT_EQ(map.spinX, 0);
    EXPECT_EQ(map.spinY, 0);
    EXPECT_EQ(map.spinZ, 0);
    EXPECT_EQ(map.step, 1);
    EXPECT_FALSE(map.wireframe);
    EXPECT_FALSE(map.shaded);  // a picture's heights: as the run started
    // The view points into the viewer's own grids, so it is the address that matters here, not
    // equal contents.
    EXPECT_EQ(map.primaryPyramid, &viewer.grids.primaryLevels);
    EXPECT_EQ(viewer.grids.primaryLevels.levels(), 5);
    expectOrientation(viewer.orientation, startingOrientation());
    ReliefView fitted = map;
    fitView(fitted, startingOrientation().matrix());
    EXPECT_EQ(map.cellsPerUnit, fitted.cellsPerUnit);
    EXPECT_EQ(map.centerX, fitted.centerX);

    moveAway(viewer);
    handleKey(viewer, '\t');
    const ViewState& back = viewer.view;
    EXPECT_EQ(back.mode, ViewMode::Turning);
    EXPECT_EQ(back.spinZ, fresh.spinZ);
    EXPECT_EQ(back.cellsPerUnit, fresh.cellsPerUnit);
    EXPECT_EQ(back.centerX, fresh.centerX);
    EXPECT_EQ(back.shaded, fresh.shaded);
    EXPECT_EQ(back.agx, 0);
    expectOrientation(viewer.orientation, startingOrientation());
}

TEST(MapKeys, AnElevationRasterStartsInTheMapViewShadedAndZeroReturnsThere) {
    PixelGrid grid = solidGrid(40, 30, 7, 7, 7);
    // One height per sample is what makes the viewer take the grid for elevation. The picture
    // grids in the other tests lack them and open in the turning view.
    grid.fineHeights.assign(grid.samples.size(), 12.5f);
    Viewer viewer;
    startOn(viewer, grid, false);
    const ViewState start = viewer.view;
    EXPECT_EQ(start.mode, ViewMode::Map);
    // The state keeps the mode the run began in apart from the current one, so the two can differ
    // once Tab is pressed.
    EXPECT_EQ(start.start.mode, ViewMode::Map);
    EXPECT_TRUE(start.shaded);
    EXPECT_EQ(start.spinZ, 0);
    moveAway(viewer);
    // Tab leaves the map view first, so that 0 has to bring back the mode and the shading as well
    // as the orientation.
    handleKey(viewer, '\t');
    EXPECT_EQ(viewer.view.mode, ViewMode::Turning);
    EXPECT_EQ(handleKey(viewer, '0'), KeyRequest::ResetOrientation);
    EXPECT_EQ(viewer.view.mode, ViewMode::Map);
    EXPECT_TRUE(viewer.view.shaded);
    EXPECT_EQ(viewer.view.cellsPerUnit, start.cellsPerUnit);
    EXPECT_EQ(viewer.view.centerY, start.centerY);
    expectOrientation(viewer.orientation, startingOrientation());
}

TEST(MapKeys, AFitsAtTheStartUpTiltInEitherView) {
    const PixelGrid grid = noisyGrid(90, 200, 2);
    for (bool map : {false, true}) {
        Viewer viewer;
        startOn(viewer, grid, map);
        moveAway(viewer);
        // Copied after moveAway: the fit must keep what the keys changed and replace just the
        // zoom, the centre and the orientation.
        const ViewState before = viewer.view;
        EXPECT_EQ(handleKey(viewer, 'a'), KeyRequest::Fit);
        expectOrientation(viewer.orientation, startingOrientation());
        ReliefView fitted = before;
        fitView(fitted, startingOrientation().matrix());
        EXPECT_EQ(viewer.view.cellsPerUnit, fitted.cellsPerUnit);
        EXPECT_EQ(viewer.view.centerX, fitted.centerX);
        EXPECT_EQ(viewer.view.centerY, fitted.centerY);
        // Nothing else changes: the spins, the stride, the mode.
        EXPECT_EQ(viewer.view.spinX, before.spinX);
        EXPECT_EQ(viewer.view.step, before.step);
        EXPECT_EQ(viewer.view.wireframe, before.wireframe);
        EXPECT_EQ(viewer.view.mode == ViewMode::Map, map);
    }
}

// Unlike Tab, a second T restores the view and attitude as they were when the plan was opened,
// moved away from the start and all.
TEST(MapKeys, TShowsThePlanFittedAndStillAndTAgainTheViewBefore) {
    PixelGrid dem = solidGrid(60, 30, 7, 7, 7);
    dem.fineHeights.assign(dem.samples.size(), 12.5f);
    const PixelGrid picture = noisyGrid(50, 70, 5);
    // The cast gives both pointers one type, which a braced list in a range for needs: dem is not
    // const, because its heights are assigned above.
    for (const PixelGrid* grid : {&picture, static_cast<const PixelGrid*>(&dem)}) {
        Viewer viewer;
        startOn(viewer, *grid, false);
        moveAway(viewer);
        const ViewState before = viewer.view;
        const Orientation attitude = viewer.orientation;
        EXPECT_EQ(handleKey(viewer, 'T'), KeyRequest::TogglePlanView);
        const ViewState& plan = viewer.view;
        EXPECT_EQ(plan.mode, ViewMode::Plan);
        EXPECT_EQ(plan.spinX, 0);
        EXPECT_EQ(plan.spinZ, 0);
        // The plan shades elevation whatever the setting was before, while a picture keeps its
        // own.
        EXPECT_EQ(plan.shaded, before.shaded || grid == &dem);
        // What the keys changed but the attitude stays.
        EXPECT_EQ(plan.step, before.step);
        EXPECT_EQ(plan.heightDivisor, before.heightDivisor);
        expectOrientation(viewer.orientation, Orientation{});
        expectFitted(plan, glm::dmat3(1.0));
        // Spins still turn it.
        handleKey(viewer, '9');
        // One press from rest gives exactly 0.005, and the T that follows must drop this spin in
        // favour of the earlier one.
        EXPECT_EQ(viewer.view.spinZ, 0.005);
        handleKey(viewer, 'T');
        const ViewState& back = viewer.view;
        EXPECT_TRUE(back.mode == before.mode && back.cellsPerUnit == before.cellsPerUnit &&
                    back.centerX == before.centerX && back.spinX == before.spinX && back.spinZ == before.spinZ &&
                    back.shaded == before.shaded);
        expectOrientation(viewer.orientation, attitude);
    }
}

// Here T has no earlier view to go back to, so it opens the map view, fitted at the start-up tilt.
TEST(MapKeys, ARunStartedInThePlanComesBackToItOnZeroAndTTiltsItToTheMapView) {
    const PixelGrid grid = noisyGrid(90, 40, 6);
    Viewer viewer;
    viewer.view = startingView(grid, nullptr, "p.bmp");
    startViewing(viewer, ViewMode::Plan);
    EXPECT_EQ(viewer.view.mode, ViewMode::Plan);
    EXPECT_EQ(viewer.view.spinZ, 0);
    expectOrientation(viewer.orientation, Orientation{});
    const ViewState start = viewer.view;
    handleKey(viewer, 'T');
    EXPECT_EQ(viewer.view.mode, ViewMode::Map);
    expectOrientation(viewer.orientation, startingOrientation());
    expectFitted(viewer.view, startingOrientation().matrix());
    moveAway(viewer);
    handleKey(viewer, '0');
    EXPECT_EQ(viewer.view.mode, ViewMode::Plan);
    EXPECT_EQ(viewer.view.cellsPerUnit, start.cellsPerUnit);
    expectOrientation(viewer.orientation, Orientation{});
    // a fits the plan as it stands, straight down.
    handleKey(viewer, 'a');
    expectOrientation(viewer.orientation, Orientation{});
    EXPECT_EQ(viewer.view.cellsPerUnit, start.cellsPerUnit);
}

// --keys presses a, Tab, T and 0 as the window does, and says what they say.
TEST(MapKeys, StartKeysActAsInTheWindow) {
    const PixelGrid grid = noisyGrid(80, 50, 7);
    // The pointers in the list become strings, so that find and the range for work on them. Both
    // viewers start alike and differ just in how the keys reach them.
    for (const std::string keys : {"a", "+++a", "\t", "\t+a", "T", "Tq", "TT", "\tT", "+0", "pt\tv"}) {
        Viewer pressed, windowed;
        startOn(pressed, grid, false);
        startOn(windowed, grid, false);
        const std::string said = pressStartKeys(pressed, keys);
        for (const char key : keys) handleKey(windowed, static_cast<unsigned char>(key));
        EXPECT_EQ(pressed.view.mode, windowed.view.mode) << keys;
        EXPECT_EQ(pressed.view.cellsPerUnit, windowed.view.cellsPerUnit) << keys;
        EXPECT_EQ(pressed.view.centerX, windowed.view.centerX) << keys;
        EXPECT_EQ(pressed.view.step, windowed.view.step) << keys;
        expectOrientation(pressed.orientation, windowed.orientation);
        // This looks for the letter t, which "pt\tv" alone contains: a tab character and a capital
        // T do not match.
        EXPECT_EQ(said, keys.find('t') == std::string::npos ? "" : "no true scale: a picture's heights are not lengths\n")
            << keys;
    }
}

TEST(MapKeys, AReloadInTheMapViewDrawsTheLevelsOfTheNewPicture) {
    TempDir dir;
    const PixelGrid first = noisyGrid(40, 40, 3);
    Viewer viewer;
    // The file holds a 90 x 20 picture while the view starts on a 40 x 40 grid, so the sizes of
    // the levels tell which one they were built from.
    viewer.view = startingView(first, nullptr, dir.writeBitmap("p.bmp", noisyGrid(90, 20, 4)));
    startViewing(viewer, ViewMode::Map);
    ASSERT_EQ(viewer.grids.primaryLevels.coarser.front().width, 20);
    startReload(viewer);
    while (viewer.view.primaryGrid != &viewer.grids.reloaded) takeFinishedReload(viewer);
    // The address is the same as before the reload, as the levels are replaced in place. The sizes
    // below show that they are new: 90 x 20 halves to 45 x 10.
    EXPECT_EQ(viewer.view.primaryPyramid, &viewer.grids.primaryLevels);
    ASSERT_EQ(viewer.grids.primaryLevels.coarser.size(), 3u);
    EXPECT_EQ(viewer.grids.primaryLevels.coarser.front().width, 45);
    EXPECT_EQ(viewer.grids.primaryLevels.coarser.front().height, 10);
}

}  // namespace
