/*
 * Turns the floats GL writes in feedback mode into a list of primitives. The drawing runs between
 * two glRenderMode calls, the second of which returns how many floats were written; the loop then
 * walks them token by token.
 */
#include "support/feedback.h"

#include <stdexcept>

std::vector<FedPrimitive> captureFeedback(const std::function<void()>& draw, size_t capacity) {
    std::vector<GLfloat> buffer(capacity);
    // GL must be given the buffer before it enters feedback mode.
    glFeedbackBuffer(static_cast<GLsizei>(capacity), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint used = glRenderMode(GL_RENDER);
    // GL returns a negative count when the buffer was too small.
    if (used < 0) throw std::runtime_error("feedback buffer overflow");

    std::vector<FedPrimitive> primitives;
    auto readVertex = [&](GLint& k) {
        FedVertex v{buffer[k], buffer[k + 1], buffer[k + 2], buffer[k + 3], buffer[k + 4], buffer[k + 5], buffer[k + 6]};
        k += 7;
        return v;
    };
    for (GLint k = 0; k < used;) {
        const auto token = static_cast<GLenum>(buffer[k++]);
        FedPrimitive primitive{token, {}};
        GLint count = 0;
        if (token == GL_POLYGON_TOKEN) {
            // Of the tokens handled here, only a polygon's is followed by its own vertex count.
            count = static_cast<GLint>(buffer[k++]);
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            // A reset token only marks a line that restarts the stipple, so both kinds are
            // reported as one.
            primitive.kind = GL_LINE_TOKEN;
            count = 2;
        } else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN) {
            count = 1;
        } else {
            throw std::runtime_error("unexpected feedback token");
        }
        for (GLint v = 0; v < count; ++v) primitive.vertices.push_back(readVertex(k));
        primitives.push_back(std::move(primitive));
    }
    return primitives;
}
