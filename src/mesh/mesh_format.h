#pragma once

#include <string>

// The mesh formats, told by the file's extension, in any case.
enum class MeshFormat { Glb, Gltf, Obj, Ply };

// The format a file named path is written in; false when its extension is
// none of .glb, .gltf, .obj and .ply.
bool meshFormatOf(const std::string& path, MeshFormat& format);

// "a .glb, .gltf, .obj or .ply file", for the line refusing another.
extern const char* const kMeshFormatsWanted;
