#pragma once

#include <string>

// The mesh formats, told by the file's extension, in any case.
enum class MeshFormat { Glb, Gltf, Obj, Ply, ThreeMf };

// The format a file named path is written in; false when its extension is
// none of .glb, .gltf, .obj, .ply and .3mf.
bool meshFormatOf(const std::string& path, MeshFormat& format);

// "a .glb, .gltf, .obj, .ply or .3mf file", for the line refusing another.
extern const char* const kMeshFormatsWanted;
