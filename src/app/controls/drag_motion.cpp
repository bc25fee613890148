#include "app/controls/drag_motion.h"

#include <cmath>

#include <glm/matrix.hpp>

#include "render/orientation.h"

namespace {

// The least cosine, between the picture's normal and the line of sight, at
// which the pan still follows the pointer across the picture's fold line:
// cos 84.3 degrees.
constexpr double kLeastFacing = 0.1;

}  // namespace

glm::dmat3 dragTurn(int dx, int dy) {
    if (dx == 0 && dy == 0) return glm::dmat3(1.0);
    // The viewer looks along +z (the depth test keeps the smallest z), so
    // the facing point is (0, 0, -1); turning about (-dy, -dx, 0) by a
    // positive angle moves it along (dx, -dy), which is the motion with
    // window y turned up.
    return rotationAbout(kDragDegreesPerPixel * std::hypot(dx, dy), {-dy, -dx, 0});
}

glm::dvec2 panShift(const glm::dmat3& orientation, double cellsPerUnit, int dx, int dy, int width, int height) {
    if (width <= 0 || height <= 0) return {0, 0};
    // The motion in the drawing's own units: the projection is the identity
    // and the viewport spans -1..1 across the window.
    const glm::dvec3 onScreen(2.0 * dx / width, -2.0 * dy / height, 0);
    // The picture's normal as seen; the motion is carried along the line of
    // sight onto the picture plane, which takes a depth that grows as the
    // plane turns edge on, hence the cap.
    const glm::dvec3 normal = orientation[2];
    const double facing = std::abs(normal.z) < kLeastFacing ? std::copysign(kLeastFacing, normal.z) : normal.z;
    glm::dvec3 slide = onScreen;
    slide.z = -(normal.x * onScreen.x + normal.y * onScreen.y) / facing;
    // In the model's axes the slide has no z unless it was capped; leaving
    // that z out keeps the relief in its plane. Points stand at
    // (grid - centre) / cellsPerUnit, so the centre moves against the slide.
    const glm::dvec3 inModel = glm::transpose(orientation) * slide;
    return {-cellsPerUnit * inModel.x, -cellsPerUnit * inModel.y};
}
