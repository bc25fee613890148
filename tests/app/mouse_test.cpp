#include <cmath>
#include <ostream>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>
#include <glm/trigonometric.hpp>
#include <gtest/gtest.h>

#include "app/controls/controls.h"
#include "app/controls/drag_motion.h"
#include "app/controls/mouse.h"
#include "app/controls/startup.h"
#include "support/fixtures.h"

namespace {

constexpr int kLeft = 0, kMiddle = 1, kRight = 2, kWheelUp = 3, kWheelDown = 4;
constexpr int kDown = 0, kUp = 1;

double largestDifference(const glm::dmat3& a, const glm::dmat3& b) {
    double largest = 0;
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) largest = std::max(largest, std::abs(a[col][row] - b[col][row]));
    return largest;
}

// Attitudes a drag may start from: upright, the start-up tilt, turned every
// way, and seen from behind.
glm::dmat3 attitude(int k) {
    switch (k) {
    case 0: return glm::dmat3(1.0);
    case 1: return startingOrientation().matrix();
    case 2: return rotationAbout(60, {1, 0, 0}) * rotationAbout(-113, {0.3, -1, 0.4});
    default: return rotationAbout(150, {1, 0, 0}) * rotationAbout(37, {0, 0, 1});
    }
}
constexpr int kAttitudes = 4;

Orientation orientationOf(const glm::dmat3& m) {
    Orientation o;
    o.turn(m);
    return o;
}

class MouseTest : public testing::Test {
protected:
    // Presses button at (x, y), moves the pointer through the given points
    // and releases it at the last one, in a 640 x 640 window.
    void drag(int button, int x, int y, std::initializer_list<std::pair<int, int>> path) {
        applyMouseButton(state, view, button, kDown, x, y);
        for (const auto& [px, py] : path) {
            applyDrag(state, view, orientation, px, py, 640, 640);
            x = px, y = py;
        }
        applyMouseButton(state, view, button, kUp, x, y);
    }

    const PixelGrid grid = solidGrid(10, 10, 1, 2, 3);
    ViewState view = startingView(grid, nullptr, "p.bmp");
    Orientation orientation = startingOrientation();
    DragState state;
};

struct TurnCase {
    int dx, dy;
    // The screen axis the drag must turn about.
    glm::dvec3 axis;
};

void PrintTo(const TurnCase& c, std::ostream* out) { *out << c.dx << ", " << c.dy; }

class DragTurnTest : public MouseTest, public testing::WithParamInterface<TurnCase> {};

TEST_P(DragTurnTest, TurnsByHalfADegreeAPixelAboutTheScreenAxisWhateverTheAttitude) {
    const TurnCase& c = GetParam();
    for (int k = 0; k < kAttitudes; ++k) {
        const glm::dmat3 before = attitude(k);
        orientation = orientationOf(before);
        // In three motions, as the pointer reports them on the way.
        drag(kLeft, 300, 300, {{300 + c.dx / 4, 300 + c.dy / 4}, {300 + c.dx / 2, 300 + c.dy / 2}, {300 + c.dx, 300 + c.dy}});
        // The turn as the screen sees it.
        const glm::dmat3 turn = orientation.matrix() * glm::transpose(before);
        EXPECT_LE(largestDifference(glm::transpose(turn) * turn, glm::dmat3(1.0)), 1e-12) << k;
        const double degrees = glm::degrees(std::acos((turn[0][0] + turn[1][1] + turn[2][2] - 1) / 2));
        EXPECT_NEAR(degrees, 0.5 * std::hypot(c.dx, c.dy), 1e-9) << k;
        EXPECT_LE(glm::length(turn * c.axis - c.axis), 1e-12) << k;
        // The side facing the viewer, who looks along +z, goes the way the
        // pointer went; window y runs down.
        const glm::dvec3 facing = turn * glm::dvec3(0, 0, -1);
        const glm::dvec2 seen(facing.x, -facing.y);
        EXPECT_GT(glm::dot(seen, glm::dvec2(c.dx, c.dy)), 0) << k;
        EXPECT_NEAR(seen.x * c.dy - seen.y * c.dx, 0, 1e-12) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Motions, DragTurnTest,
                         testing::Values(TurnCase{40, 0, {0, 1, 0}}, TurnCase{-120, 0, {0, 1, 0}},
                                         TurnCase{0, 24, {1, 0, 0}}, TurnCase{0, -80, {1, 0, 0}},
                                         TurnCase{36, 48, {-0.8, -0.6, 0}}));

TEST_F(MouseTest, ADragWithTheViewStillTurnsNothingElse) {
    const ViewState start = view;
    drag(kLeft, 10, 10, {{50, 30}});
    EXPECT_GT(largestDifference(orientation.matrix(), startingOrientation().matrix()), 0.1);
    EXPECT_EQ(view.centerX, start.centerX);
    EXPECT_EQ(view.centerY, start.centerY);
    EXPECT_EQ(view.cellsPerUnit, start.cellsPerUnit);
}

// Where a point of the relief at model (x, y, z) lands in a width x height
// window, y down, under the orientation.
glm::dvec2 windowPoint(const glm::dmat3& orientation, const ViewState& view, double column, double row, double z,
                       int width, int height) {
    const glm::dvec3 eye = orientation * glm::dvec3((column - view.centerX) / view.cellsPerUnit,
                                                    (row - view.centerY) * view.rowSpacing / view.cellsPerUnit, z);
    return {(eye.x + 1) * width / 2, (1 - eye.y) * height / 2};
}

TEST_F(MouseTest, ARightDragMovesThePictureWithThePointerAtAnyZoomAndAttitude) {
    const struct {
        double cellsPerUnit;
        int width, height;
        // Rows as a geographic raster's at 60 degrees north stand apart.
        double rowSpacing = 1;
    } windows[] = {{128, 640, 640}, {38, 640, 640}, {-2, 640, 640}, {128, 800, 400}, {38, 640, 640, 2}};
    for (int k = 0; k < kAttitudes; ++k)
        for (const auto& w : windows) {
            view.cellsPerUnit = w.cellsPerUnit;
            view.rowSpacing = w.rowSpacing;
            const glm::dmat3 m = attitude(k);
            orientation = orientationOf(m);
            const ViewState before = view;
            applyMouseButton(state, view, kRight, kDown, 100, 100);
            applyDrag(state, view, orientation, 130, 80, w.width, w.height);
            applyDrag(state, view, orientation, 163, 121, w.width, w.height);
            applyMouseButton(state, view, kRight, kUp, 163, 121);
            // A point on the picture plane and a raised one move alike.
            for (const double z : {0.0, 0.1}) {
                const glm::dvec2 moved = windowPoint(m, view, 3, 7, z, w.width, w.height) -
                                         windowPoint(m, before, 3, 7, z, w.width, w.height);
                EXPECT_NEAR(moved.x, 63, 1e-9) << k << " " << w.cellsPerUnit << " " << w.width;
                EXPECT_NEAR(moved.y, 21, 1e-9) << k << " " << w.cellsPerUnit << " " << w.width;
            }
            EXPECT_EQ(orientation.matrix(), m);
        }
}

TEST(PanShift, FollowsTheZoom) {
    // Face on, at the start zoom in the 640-pixel window: 0.4 columns a
    // pixel, against the motion, since the centre is what the picture is
    // drawn around.
    const glm::dvec2 start = panShift(glm::dmat3(1.0), 128, 10, -5, 640, 640);
    EXPECT_DOUBLE_EQ(start.x, -4);
    EXPECT_DOUBLE_EQ(start.y, -2);
    const glm::dvec2 zoomedIn = panShift(glm::dmat3(1.0), 64, 10, -5, 640, 640);
    EXPECT_DOUBLE_EQ(zoomedIn.x, start.x / 2);
    EXPECT_DOUBLE_EQ(zoomedIn.y, start.y / 2);
}

TEST(PanShift, SeenEdgeOnTheShiftStaysFiniteAndFollowsAlongTheFold) {
    // Tilted 90 degrees: the picture is a line across the screen.
    const glm::dmat3 edgeOn = rotationAbout(90, {1, 0, 0});
    const glm::dvec2 along = panShift(edgeOn, 128, 10, 0, 640, 640);
    EXPECT_NEAR(along.x, -4, 1e-12);
    EXPECT_NEAR(along.y, 0, 1e-12);
    const glm::dvec2 across = panShift(edgeOn, 128, 0, 10, 640, 640);
    EXPECT_TRUE(std::isfinite(across.x) && std::isfinite(across.y));
    EXPECT_LE(glm::length(across), 10 * 4 + 1e-9);
    // Just before the cap the pan follows exactly, ten times its face-on rate.
    const glm::dmat3 nearlyEdgeOn = rotationAbout(glm::degrees(std::acos(0.1)), {1, 0, 0});
    EXPECT_NEAR(panShift(nearlyEdgeOn, 128, 0, 10, 640, 640).y, 40, 1e-9);
    // The same from behind, where the normal faces away.
    const glm::dmat3 nearlyEdgeOnFromBehind = rotationAbout(180 - glm::degrees(std::acos(0.1)), {1, 0, 0});
    EXPECT_NEAR(std::abs(panShift(nearlyEdgeOnFromBehind, 128, 0, 10, 640, 640).y), 40, 1e-9);
    // Capped, a degree either side of edge on, the pan is as fast.
    EXPECT_NEAR(glm::length(panShift(rotationAbout(91, {1, 0, 0}), 128, 0, 10, 640, 640)),
                glm::length(panShift(rotationAbout(89, {1, 0, 0}), 128, 0, 10, 640, 640)), 1e-9);
    // A window of no size moves nothing, whichever side is empty.
    for (auto [width, height] : {std::pair{0, 640}, {640, 0}, {-1, 640}, {640, -1}})
        EXPECT_EQ(panShift(glm::dmat3(1.0), 128, 10, 10, width, height), glm::dvec2(0, 0)) << width << " x " << height;
}

TEST_F(MouseTest, ClicksWithoutMotionChangeNothing) {
    const ViewState start = view;
    for (int button : {kLeft, kMiddle, kRight}) drag(button, 200, 300, {});
    // The middle button drags nothing.
    drag(kMiddle, 200, 300, {{260, 360}});
    EXPECT_EQ(orientation.matrix(), startingOrientation().matrix());
    EXPECT_EQ(view.centerX, start.centerX);
    EXPECT_EQ(view.centerY, start.centerY);
    EXPECT_EQ(view.cellsPerUnit, start.cellsPerUnit);
}

TEST_F(MouseTest, AWheelNotchDoesWhatOnePlusOrMinusDoes) {
    for (const auto& [button, key] : {std::pair{kWheelUp, '+'}, std::pair{kWheelDown, '-'}}) {
        ViewState byKey = view;
        applyKey(byKey, static_cast<unsigned char>(key));
        applyMouseButton(state, view, button, kDown, 5, 5);
        EXPECT_EQ(view.cellsPerUnit, byKey.cellsPerUnit) << key;
        applyMouseButton(state, view, button, kUp, 5, 5);
        EXPECT_EQ(view.cellsPerUnit, byKey.cellsPerUnit) << key;
    }
    EXPECT_EQ(view.cellsPerUnit, 128);
    EXPECT_EQ(state.button, DragState::kNone);
}

TEST_F(MouseTest, TheFirstButtonHeldOwnsTheDrag) {
    const double centerX = view.centerX;
    applyMouseButton(state, view, kLeft, kDown, 100, 100);
    applyMouseButton(state, view, kRight, kDown, 100, 100);
    applyMouseButton(state, view, kRight, kUp, 100, 100);
    applyDrag(state, view, orientation, 120, 100, 640, 640);
    // Still turning, not panning.
    EXPECT_EQ(view.centerX, centerX);
    EXPECT_GT(largestDifference(orientation.matrix(), startingOrientation().matrix()), 0.1);
    applyMouseButton(state, view, kLeft, kUp, 120, 100);
    const glm::dmat3 turned = orientation.matrix();
    applyDrag(state, view, orientation, 200, 200, 640, 640);
    EXPECT_EQ(orientation.matrix(), turned);
    EXPECT_EQ(view.centerX, centerX);
}

}  // namespace
