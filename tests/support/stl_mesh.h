#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A binary STL read back from disk, for checking what was written.
struct StlFacet {
    std::array<float, 3> normal;
    std::array<std::array<float, 3>, 3> corners;
};

struct StlMesh {
    uint32_t declaredFacets = 0;
    std::vector<StlFacet> facets;
};

// Throws when the file cannot be read or its size is not that of its count.
StlMesh readStl(const std::string& path);

// What keeps the mesh from bounding a solid, or "" when nothing does: a
// facet of zero area, a directed edge used twice, or an edge not used once
// in each direction.
std::string closedSurfaceProblem(const StlMesh& mesh);

// The volume enclosed, positive when the facets face outwards.
double signedVolume(const StlMesh& mesh);

struct Bounds {
    std::array<double, 3> low, high;
};
Bounds boundsOf(const StlMesh& mesh);

// What admesh, an STL checker of its own, finds wrong with the file: its
// lines that count a fault, or that it did not run; "" when nothing.
std::string admeshProblems(const std::string& path);
