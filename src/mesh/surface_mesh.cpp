/*
 * Turns the top triangles of a solid plan into an indexed mesh in metres and describes its axes in
 * a line of text. eachTopTriangle hands over lattice corners three at a time, and a corner's
 * position, texel and colour are appended the first time it is met; later triangles reuse its
 * number. Normals are worked out afterwards, because they sum over the finished positions and
 * indices.
 */
#include "mesh/surface_mesh.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

namespace {

constexpr uint32_t kUnused = std::numeric_limits<uint32_t>::max();

void addNormals(SurfaceMesh& mesh) {
    std::vector<double> sums(mesh.positions.size(), 0.0);
    const auto at = [&](uint32_t v, int axis) { return double{mesh.positions[3 * size_t{v} + axis]}; };
    for (size_t t = 0; t < mesh.indices.size(); t += 3) {
        const uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        // Corners (0, 0, 0), (1, 0, 0) and (0, 0, -1) run counter-clockwise seen from above and
        // give n = (0, 1, 0); swapping two of them would point the normal down.
        const double u[3] = {at(b, 0) - at(a, 0), at(b, 1) - at(a, 1), at(b, 2) - at(a, 2)};
        const double w[3] = {at(c, 0) - at(a, 0), at(c, 1) - at(a, 1), at(c, 2) - at(a, 2)};
        // Twice the triangle's area long, so that larger ones weigh more.
        const double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
        for (uint32_t v : {a, b, c})
            for (int axis = 0; axis < 3; ++axis) sums[3 * size_t{v} + axis] += n[axis];
    }
    mesh.normals.resize(mesh.positions.size());
    for (size_t v = 0; v < mesh.vertexCount(); ++v) {
        const double* n = &sums[3 * v];
        // The sum is zero when the vertex's triangles have no area or cancel out; straight up then
        // stands in, which also avoids a division by zero.
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (int axis = 0; axis < 3; ++axis)
            mesh.normals[3 * v + axis] = length > 0 ? static_cast<float>(n[axis] / length) : (axis == 1 ? 1.0f : 0.0f);
    }
}

}  // namespace

SurfaceMesh surfaceMeshOf(const SolidPlan& plan, const GroundPlacement& placement, RgbPicture pointColours) {
    const HeightField& field = plan.field;
    SurfaceMesh mesh;
    mesh.placement = placement;
    // Indexed by lattice point; a point that stays kUnused is in no top triangle and gets no
    // vertex.
    std::vector<uint32_t> vertexOf(field.heights.size(), kUnused);
    const auto vertex = [&](LatticePoint p) {
        const size_t point = field.pointIndex(p.row, p.column);
        uint32_t& index = vertexOf[point];
        if (index != kUnused) return index;
        index = static_cast<uint32_t>(mesh.vertexCount());
        // A height of 12 over a lowest of 10, at 0.5 metres a unit, gives y = 1.
        const double up = (double{field.heights[point]} - plan.frame.lowestHeight) * placement.metresPerHeight;
        mesh.positions.insert(mesh.positions.end(),
                              {static_cast<float>(p.column * placement.metresPerColumn), static_cast<float>(up),
                               static_cast<float>(-p.row * placement.metresPerRow)});
        mesh.texels.insert(mesh.texels.end(), {static_cast<float>((p.column + 0.5) / field.columns),
                                               static_cast<float>((p.row + 0.5) / field.rows)});
        const uint8_t* rgb = &pointColours.rgb[3 * point];
        mesh.colours.insert(mesh.colours.end(), rgb, rgb + 3);
        return index;
    };
    eachTopTriangle(plan, [&](LatticePoint a, LatticePoint b, LatticePoint c) {
        mesh.indices.insert(mesh.indices.end(), {vertex(a), vertex(b), vertex(c)});
    });
    addNormals(mesh);
    // The vertex lambda reads pointColours, so the picture can be moved away only after the last
    // triangle.
    mesh.texture = std::move(pointColours);
    return mesh;
}

std::string surfaceDescription(const SurfaceMesh& mesh) {
    std::string text = "metres, x east, y up, z south; ";
    if (!mesh.placement.onMap) return text + "not on a map";
    char origin[96];
    // Seventeen significant digits let each double be read back exactly.
    std::snprintf(origin, sizeof origin, "origin %.17g %.17g on the map", mesh.placement.mapX, mesh.placement.mapY);
    return text + origin;
}
