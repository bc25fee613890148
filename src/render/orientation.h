#pragma once

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

// The model's orientation for the whole run, kept here in double precision
// rather than in GL's single-precision model-view matrix: millions of small
// rotations multiplied into a float matrix make the model grow and shear.
class Orientation {
public:
    Orientation() = default;
    explicit Orientation(const glm::dmat3& matrix) : matrix_(matrix) {}

    // Multiplies in a rotation on the right, as glRotated does.
    void rotate(double degrees, const glm::dvec3& axis);
    void turn(const glm::dmat3& rotation) { matrix_ *= rotation; }
    // Multiplies in a rotation on the left, where it turns the model about
    // the axes of the screen rather than its own, so that a turn looks the
    // same whatever the model's attitude.
    void turnOnScreen(const glm::dmat3& rotation) { matrix_ = rotation * matrix_; }
    // Removes the rounding that turning leaves, which would otherwise
    // accumulate into a scale and a shear.
    void reorthonormalise();
    // Makes this orientation GL's model-view matrix.
    void load() const;

    const glm::dmat3& matrix() const { return matrix_; }

private:
    glm::dmat3 matrix_{1.0};
};

glm::dmat3 rotationAbout(double degrees, const glm::dvec3& axis);

// The turn after each row walked: spinX degrees about x, then spinY about
// y, then spinZ about z, as one matrix.
glm::dmat3 rowTurn(double spinX, double spinY, double spinZ);
