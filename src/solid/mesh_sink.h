#pragma once

#include <cstdint>

struct Point3f {
    float x, y, z;
};

struct MeshColour {
    uint8_t red, green, blue;
};

// Where a mesh goes, triangle by triangle, whatever file it becomes: each
// triangle counter-clockwise seen from outside the solid it bounds, with
// the colour it is painted or none (nullptr). A writer that keeps no
// colour passes it over.
class MeshSink {
public:
    virtual ~MeshSink() = default;
    virtual void triangle(const Point3f& a, const Point3f& b, const Point3f& c, const MeshColour* colour) = 0;
};
