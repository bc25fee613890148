#pragma once

#include <cstdio>
#include <string>

#include "mesh/surface_mesh.h"

// Writes the mesh to file as glTF 2.0 through tinygltf: one scene of one
// node of one mesh, its positions, normals and texels, its triangles, and
// its colours as a PNG texture on a matte material; the units, the axes and
// the origin in the node's extras. Binary (.glb) when binary is set, else
// JSON with the buffer in it (.gltf, one file). False with the reason when
// it cannot be made or written.
bool writeGltf(std::FILE* file, const SurfaceMesh& mesh, bool binary, std::string& reason);
