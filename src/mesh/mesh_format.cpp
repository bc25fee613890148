#include "mesh/mesh_format.h"

#include <cctype>

namespace {

struct NamedFormat {
    const char* extension;
    MeshFormat format;
};

constexpr NamedFormat kFormats[] = {
    {".glb", MeshFormat::Glb}, {".gltf", MeshFormat::Gltf}, {".obj", MeshFormat::Obj}, {".ply", MeshFormat::Ply},
    {".3mf", MeshFormat::ThreeMf}};

}  // namespace

const char* const kMeshFormatsWanted = "a .glb, .gltf, .obj, .ply or .3mf file";

bool meshFormatOf(const std::string& path, MeshFormat& format) {
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
    std::string extension = path.substr(dot);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const NamedFormat& named : kFormats)
        if (extension == named.extension) {
            format = named.format;
            return true;
        }
    return false;
}
