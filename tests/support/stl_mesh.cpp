/*
 * Reads a binary STL into facets and judges whether they bound a solid. readStl checks the size
 * against the declared count before it takes any facet; closedSurfaceProblem, signedVolume and
 * boundsOf then work on the mesh in memory, while admeshProblems runs the external admesh on the
 * file itself. Corners are matched by their exact float values, with no tolerance.
 */
#include "support/stl_mesh.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <tuple>

namespace {

// STL numbers are little-endian; putting them together by shifts gives the same bits on any host.
// The cast to unsigned char keeps bytes from 0x80 up from being sign-extended over the higher
// ones.
float floatAt(const std::vector<char>& bytes, size_t at) {
    uint32_t bits = 0;
    for (int k = 0; k < 4; ++k) bits |= uint32_t{static_cast<unsigned char>(bytes[at + k])} << (8 * k);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

using Corner = std::array<float, 3>;
using Edge = std::pair<Corner, Corner>;

}  // namespace

StlMesh readStl(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 84) throw std::runtime_error(path + " is shorter than an STL header");
    StlMesh mesh;
    for (int k = 0; k < 4; ++k) mesh.declaredFacets |= uint32_t{static_cast<unsigned char>(bytes[80 + k])} << (8 * k);
    // An 80-byte header, a 4-byte count and 50 bytes a facet: 12 facets make 684 bytes. The
    // product is taken in 64 bits, as a large count would overflow 32. Passing this check bounds
    // both the resize and the reads below.
    if (bytes.size() != 84 + 50 * uint64_t{mesh.declaredFacets})
        throw std::runtime_error(path + " does not hold the facets its count says");
    mesh.facets.resize(mesh.declaredFacets);
    for (size_t f = 0; f < mesh.facets.size(); ++f) {
        // 12 bytes of normal, three corners of 12 bytes, then 2 bytes that are not read. Facet 1
        // starts at 134, and its last corner at 134 + 12 + 24 = 170.
        const size_t at = 84 + 50 * f;
        for (int k = 0; k < 3; ++k) mesh.facets[f].normal[k] = floatAt(bytes, at + 4 * k);
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k) mesh.facets[f].corners[c][k] = floatAt(bytes, at + 12 + 12 * c + 4 * k);
    }
    return mesh;
}

std::string closedSurfaceProblem(const StlMesh& mesh) {
    // Keyed by direction: where two facets facing the same way round meet, they run along their
    // shared edge in opposite senses. A closed tetrahedron gives 12 directed edges, in 6 opposite
    // pairs.
    std::map<Edge, int> uses;
    for (const StlFacet& facet : mesh.facets) {
        const auto& p = facet.corners;
        const double ux = double{p[1][0]} - p[0][0], uy = double{p[1][1]} - p[0][1], uz = double{p[1][2]} - p[0][2];
        const double vx = double{p[2][0]} - p[0][0], vy = double{p[2][1]} - p[0][1], vz = double{p[2][2]} - p[0][2];
        const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        // The cross product of two sides is zero when corners coincide or lie on one line.
        if (nx * nx + ny * ny + nz * nz == 0) return "a facet of zero area";
        for (int k = 0; k < 3; ++k)
            if (++uses[{p[k], p[(k + 1) % 3]}] > 1) return "a directed edge used twice";
    }
    // No directed edge is here twice, so finding its reverse is enough to show exactly two facets
    // on it. A mesh without facets passes.
    for (const auto& [edge, count] : uses)
        if (uses.find({edge.second, edge.first}) == uses.end()) return "an edge with no facet across it";
    return "";
}

// Sums the signed tetrahedra from the origin to the facets, a sixth of a . (b x c) each; on a
// closed mesh the parts outside cancel, wherever the origin lies. Corners (1,0,0), (0,1,0),
// (0,0,1) add 1/6.
double signedVolume(const StlMesh& mesh) {
    double volume = 0;
    for (const StlFacet& facet : mesh.facets) {
        const auto& a = facet.corners[0];
        const auto& b = facet.corners[1];
        const auto& c = facet.corners[2];
        volume += (double{a[0]} * (double{b[1]} * c[2] - double{b[2]} * c[1]) -
                   double{a[1]} * (double{b[0]} * c[2] - double{b[2]} * c[0]) +
                   double{a[2]} * (double{b[0]} * c[1] - double{b[1]} * c[0])) /
                  6;
    }
    return volume;
}

Bounds boundsOf(const StlMesh& mesh) {
    Bounds bounds{};
    bool first = true;
    for (const StlFacet& facet : mesh.facets)
        for (const auto& corner : facet.corners)
            for (int k = 0; k < 3; ++k) {
                bounds.low[k] = first ? corner[k] : std::min(bounds.low[k], double{corner[k]});
                bounds.high[k] = first ? corner[k] : std::max(bounds.high[k], double{corner[k]});
                // Cleared only after z, so that the first corner seeds all three axes. An empty
                // mesh keeps zero bounds.
                if (k == 2) first = false;
            }
    return bounds;
}

std::string admeshProblems(const std::string& path) {
    std::FILE* report = ::popen(("admesh " + path + " 2>&1").c_str(), "r");
    if (!report) return "admesh did not run";
    std::string problems;
    bool results = false;
    char line[512];
    while (std::fgets(line, sizeof line, report)) {
        const std::string text(line);
        // The heading shows that admesh got as far as its report; without it, a run that printed
        // no counts would look faultless.
        results = results || text.find("Results produced by ADMesh") != std::string::npos;
        for (const char* count : {"Total disconnected facets", "Degenerate facets", "Edges fixed", "Facets removed",
                                  "Facets added", "Facets reversed", "Backwards edges", "Normals fixed"}) {
            const size_t at = text.find(count);
            if (at == std::string::npos) continue;
            const size_t colon = text.find(':', at);
            if (std::stol(text.substr(colon + 1)) != 0) problems += text;
        }
        // Here the good value is 1, not 0: the mesh should be a single connected part.
        if (text.find("Number of parts") != std::string::npos && std::stol(text.substr(text.find(':') + 1)) != 1)
            problems += text;
    }
    if (::pclose(report) != 0 || !results) problems += "admesh failed";
    return problems;
}
