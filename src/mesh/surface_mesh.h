#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/png_encode.h"
#include "solid/solid_export.h"

// Where the lattice of a solid's field lies on the ground: metres between
// neighbouring points across and up the picture, metres a unit of the
// field's heights, and, for a raster on the map, the map position of
// lattice point (0, 0) in its coordinate system.
struct GroundPlacement {
    double metresPerColumn = 1;
    double metresPerRow = 1;
    double metresPerHeight = 1;
    bool onMap = false;
    double mapX = 0, mapY = 0;
    std::string crs;  // well-known text, or empty
};

// The top of a solid as a surface for other tools, in metres: x east (to
// the picture's right), y up, z south (towards the picture's bottom), as
// glTF lays out its scenes; lattice point (0, 0) at x = z = 0 and the
// lowest point of the relief at y = 0. Each lattice point the top's
// triangles use is one vertex, with its unit normal (the area-weighted mean
// of its triangles'), its texel's centre in the texture and its colour.
struct SurfaceMesh {
    std::vector<float> positions;   // x, y, z a vertex
    std::vector<float> normals;     // x, y, z a vertex
    std::vector<float> texels;      // u, v a vertex, v from the texture's bottom
    std::vector<uint8_t> colours;   // red, green, blue a vertex
    std::vector<uint32_t> indices;  // three a triangle, counter-clockwise seen from above
    // One texel a lattice point, the first row the front (south) one.
    RgbPicture texture;
    GroundPlacement placement;

    size_t vertexCount() const { return positions.size() / 3; }
    size_t triangleCount() const { return indices.size() / 3; }
};

// The surface of the plan's top (eachTopTriangle), coloured by
// pointColours, one pixel a lattice point, rows from the front.
SurfaceMesh surfaceMeshOf(const SolidPlan& plan, const GroundPlacement& placement, RgbPicture pointColours);

// The mesh's metadata in one line of text, for the formats that keep a
// comment: "metres, x east, y up, z south; origin X Y on the map" (or "; not
// on a map").
std::string surfaceDescription(const SurfaceMesh& mesh);
