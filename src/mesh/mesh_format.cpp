/*
 * Finds a mesh format by looking up a path's lower-cased extension in a table.
 */
#include "mesh/mesh_format.h"

#include "files/file_extension.h"

namespace {

struct NamedFormat {
    const char* extension;
    MeshFormat format;
};

// Extensions here must be in lower case, as they are compared exactly; one added here belongs in
// kMeshFormatsWanted too.
constexpr NamedFormat kFormats[] = {
    {".glb", MeshFormat::Glb}, {".gltf", MeshFormat::Gltf}, {".obj", MeshFormat::Obj}, {".ply", MeshFormat::Ply},
    {".3mf", MeshFormat::ThreeMf}};

}  // namespace

const char* const kMeshFormatsWanted = "a .glb, .gltf, .obj, .ply or .3mf file";

bool meshFormatOf(const std::string& path, MeshFormat& format) {
    const std::string extension = lowerCaseExtension(path);
    for (const NamedFormat& named : kFormats)
        if (extension == named.extension) {
            // format is set only on a match.
            format = named.format;
            return true;
        }
    return false;
}
