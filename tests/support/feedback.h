#pragma once

#include <functional>
#include <vector>

#include <GL/gl.h>

// What GL feedback mode reports of the primitives drawn: vertices in window
// coordinates (x, y in pixels, z in 0..1) with their RGBA colour.
struct FedVertex {
    float x, y, z;
    float r, g, b, a;
};

struct FedPrimitive {
    // GL_POLYGON_TOKEN for a triangle, GL_LINE_TOKEN for a line segment,
    // GL_BITMAP_TOKEN for a bitmap (a character) at its raster position.
    GLenum kind;
    std::vector<FedVertex> vertices;
};

// Runs draw in feedback mode and returns every primitive it drew, in order.
std::vector<FedPrimitive> captureFeedback(const std::function<void()>& draw, size_t capacity = 1 << 22);
