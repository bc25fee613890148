#pragma once

#include <cstdio>
#include <string>

#include "mesh/surface_mesh.h"

// Writes the mesh to file as a binary little-endian PLY: each vertex its
// position and normal as floats and its colour as three bytes, each face
// its three vertices; the units, the axes and the origin in a comment.
// False when a write fails.
bool writePly(std::FILE* file, const SurfaceMesh& mesh, std::string& reason);
