/*
 * Builds rotations with GLM in double precision, multiplies them into the orientation and hands
 * the result to GL.
 */
#include "render/orientation.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/orthonormalize.hpp>
#include <glm/mat4x4.hpp>
#include <glm/trigonometric.hpp>
#include <glm/ext/matrix_transform.hpp>

#include <GL/gl.h>

void Orientation::rotate(double degrees, const glm::dvec3& axis) { turn(rotationAbout(degrees, axis)); }

void Orientation::reorthonormalise() { matrix_ = glm::orthonormalize(matrix_); }

// Replaces whichever matrix glMatrixMode has selected, so GL_MODELVIEW must be current.
void Orientation::load() const { glLoadMatrixd(glm::value_ptr(glm::dmat4(matrix_))); }

glm::dmat3 rotationAbout(double degrees, const glm::dvec3& axis) {
    return glm::dmat3(glm::rotate(glm::dmat4(1.0), glm::radians(degrees), axis));
}

glm::dmat3 rowTurn(double spinX, double spinY, double spinZ) {
    // The order matters: multiplied in on the right, this equals rotating about x, y and z in
    // turn.
    return rotationAbout(spinX, {1, 0, 0}) * rotationAbout(spinY, {0, 1, 0}) * rotationAbout(spinZ, {0, 0, 1});
}
