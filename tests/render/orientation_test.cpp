/*
 * Checks that a rotation built up from a great many small turns is still a rotation, and the right
 * one. The tests tilt an Orientation by 60 degrees about x, add turns directly or by rendering
 * frames, then compare its matrix with a closed form or with GL's own result. Tests that render
 * prepare the frame context first.
 */
#include <array>
#include <cmath>
#include <cstdint>

#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>
#include <gtest/gtest.h>

#include "frame_context.h"
#include "render/relief_frame.h"
#include "support/fixtures.h"

namespace {

double largestDifference(const glm::dmat3& a, const glm::dmat3& b) {
    double largest = 0;
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) largest = std::max(largest, std::abs(a[col][row] - b[col][row]));
    return largest;
}

TEST(OrientationTest, StaysARigidTurnThroughAHundredMillionRows) {
    constexpr int64_t kRows = 100'000'000;
    // Frames of a 200-row picture, each closed by one re-orthonormalisation.
    constexpr int64_t kRowsPerFrame = 200;
    constexpr double kSpinZ = 0.01;
    Orientation orientation;
    orientation.rotate(60, {1, 0, 0});
    const glm::dmat3 turn = rowTurn(0, 0, kSpinZ);
    for (int64_t frame = 0; frame < kRows / kRowsPerFrame; ++frame) {
        for (int64_t row = 0; row < kRowsPerFrame; ++row) orientation.turn(turn);
        orientation.reorthonormalise();
    }
    const glm::dmat3& m = orientation.matrix();
    // The transpose times the matrix gives the identity just when the columns have unit length and
    // are perpendicular.
    EXPECT_LE(largestDifference(glm::transpose(m) * m, glm::dmat3(1.0)), 1e-12);
    // 100,000,000 x 0.01 is 1,000,000 degrees, which is 2777 full turns and 280 degrees.
    const double turned = std::fmod(kRows * kSpinZ, 360.0);
    // The tilt stands on the left because later turns multiply from the right; turns about one
    // axis simply add up.
    const glm::dmat3 closedForm = rotationAbout(60, {1, 0, 0}) * rotationAbout(turned, {0, 0, 1});
    EXPECT_LE(largestDifference(m, closedForm), 1e-9);
}

TEST(OrientationTest, AFrameLeavesARigidTurn) {
    prepareFrameContext(100);
    const PixelGrid grid = solidGrid(4, 6, 200, 100, 50);
    const ReliefView view = startingReliefView(grid, nullptr);
    Orientation orientation;
    orientation.rotate(60, {1, 0, 0});
    // What rounding would make of a turn, much magnified: a scale and a shear.
    glm::dmat3 crooked(1.0);
    crooked[0][0] = 1.01;
    crooked[1][0] = 0.02;
    orientation.turn(crooked);
    CellCache cells;
    renderFrame(view, orientation, cells);
    const glm::dmat3& m = orientation.matrix();
    EXPECT_LE(largestDifference(glm::transpose(m) * m, glm::dmat3(1.0)), 1e-12);
    // A mirroring matrix passes the check above too, but its determinant is -1.
    EXPECT_NEAR(glm::determinant(m), 1, 1e-12);
}

TEST(OrientationTest, FramesTurnAsGlRotatedAfterEveryRowWould) {
    prepareFrameContext(100);
    const PixelGrid grid = solidGrid(4, 6, 200, 100, 50);
    ReliefView view = startingReliefView(grid, nullptr);
    view.spinX = 1.5;
    view.spinY = -2.5;
    view.spinZ = 4;
    Orientation orientation;
    orientation.rotate(60, {1, 0, 0});
    CellCache cells;
    // GL's own matrix, turned the old way, for as long as its rounding is
    // still far below what the comparison allows.
    std::array<GLdouble, 16> expected{};
    std::array<GLdouble, 16> loaded{};
    for (int frame = 1; frame <= 4; ++frame) {
        glLoadIdentity();
        glRotated(60, 1, 0, 0);
        // Six rows of points make five rows of cells, and each turns the picture once. The
        // orientation carries over between frames while this matrix restarts, so frame 4 needs 20
        // turns.
        for (int row = 0; row < frame * 5; ++row) {
            glRotated(view.spinX, 1, 0, 0);
            glRotated(view.spinY, 0, 1, 0);
            glRotated(view.spinZ, 0, 0, 1);
        }
        glGetDoublev(GL_MODELVIEW_MATRIX, expected.data());
        renderFrame(view, orientation, cells);
        glGetDoublev(GL_MODELVIEW_MATRIX, loaded.data());
        for (int k = 0; k < 16; ++k) EXPECT_NEAR(loaded[k], expected[k], 1e-5) << "frame " << frame << " element " << k;
    }
}

}  // namespace
