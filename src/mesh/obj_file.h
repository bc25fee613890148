#pragma once

#include <cstdio>
#include <string>

#include "mesh/surface_mesh.h"

// Writes the mesh to file as a Wavefront OBJ: the units, the axes and the
// origin in a comment, the material library materialFile (a name beside
// it), then every vertex's position, texel and normal and the faces.
bool writeObj(std::FILE* file, const SurfaceMesh& mesh, const std::string& materialFile, std::string& reason);

// Writes the material library the OBJ names: one matte material whose
// colours are the picture textureFile (a name beside it).
bool writeObjMaterial(std::FILE* file, const std::string& textureFile, std::string& reason);
