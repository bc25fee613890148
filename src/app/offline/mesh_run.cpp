/*
 * Turns the relief of a view into a mesh and writes it as one file or, for OBJ, three. The path's
 * format is settled first, then the solid is planned, and its field gives the points and their
 * colours. What is to be written becomes a list of paths with fillers, which run later, inside
 * writeNewFile. The fillers refer to the plan or the mesh, so both must live until the last file
 * is done.
 */
#include "app/offline/mesh_run.h"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include <unistd.h>

#include "app/console/console_text.h"
#include "app/offline/relief_surface.h"
#include "app/workers/relief_solid.h"
#include "files/output_file.h"
#include "mesh/gltf_file.h"
#include "mesh/mesh_format.h"
#include "mesh/obj_file.h"
#include "mesh/ply_file.h"
#include "mesh/threemf_file.h"

namespace {

struct MeshFile {
    std::string path;
    FileFiller fill;
};

// OBJ and MTL files name their companions relative to themselves, so the folder is dropped:
// "out/hill.mtl" gives "hill.mtl". A path without a slash comes back whole.
std::string baseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The files of a surface in the order they are written, the one named on
// the command line last.
std::vector<MeshFile> surfaceFiles(const std::string& path, MeshFormat format, const SurfaceMesh& mesh) {
    // The fillers hold mesh by reference, so it must outlive the returned list. The names made
    // here are captured by copy, since they end with this call.
    switch (format) {
    case MeshFormat::Glb:
    case MeshFormat::Gltf: {
        const bool binary = format == MeshFormat::Glb;
        return {{path, [&mesh, binary](std::FILE* file, std::string& reason) {
                     return writeGltf(file, mesh, binary, reason);
                 }}};
    }
    case MeshFormat::Ply:
        return {{path, [&mesh](std::FILE* file, std::string& reason) { return writePly(file, mesh, reason); }}};
    case MeshFormat::Obj:
    case MeshFormat::ThreeMf: break;
    }
    // For "out/hill.obj" the stem is "out/hill", which puts "out/hill.png" and "out/hill.mtl"
    // beside it.
    const std::string stem = path.substr(0, path.rfind('.'));
    const std::string texture = stem + ".png", material = stem + ".mtl";
    return {{texture, [&mesh](std::FILE* file, std::string& reason) { return writePng(file, mesh.texture, reason); }},
            {material,
             [texture](std::FILE* file, std::string& reason) {
                 return writeObjMaterial(file, baseName(texture), reason);
             }},
            {path, [&mesh, material](std::FILE* file, std::string& reason) {
                 return writeObj(file, mesh, baseName(material), reason);
             }}};
}

int failed(const std::string& path, const std::string& reason) {
    std::fputs(fileMessageLine(path, reason).c_str(), stderr);
    return EXIT_FAILURE;
}

}  // namespace

int runMeshExport(const ReliefView& view, const SolidOptions& options, const std::string& path) {
    MeshFormat format;
    std::string reason;
    if (!meshFormatOf(path, format)) return failed(path, std::string("is not ") + kMeshFormatsWanted);
    SolidPlan plan;
    if (!planReliefSolid(view, options, plan, reason)) return failed(path, reason);
    // Both branches need the colours: 3MF paints the plan's cells with them, the other formats
    // give the picture away to the mesh.
    RgbPicture colours = reliefPointColours(view, plan.field);
    SurfaceMesh mesh;
    std::vector<MeshFile> files;
    if (format == MeshFormat::ThreeMf) {
        paintCells(plan.field, colours);
        files = {{path, [&plan](std::FILE* file, std::string& why) { return writeSolid3mf(file, plan, why); }}};
    } else {
        mesh = surfaceMeshOf(plan, reliefPlacement(view, plan.field), std::move(colours));
        files = surfaceFiles(path, format, mesh);
    }
    // All the names are looked at before any file is written, and a file
    // that cannot be takes those before it away again.
    for (const MeshFile& file : files)
        if (!canCreate(file.path, reason)) return failed(file.path, reason);
    for (size_t k = 0; k < files.size(); ++k)
        if (!writeNewFile(files[k].path, files[k].fill, reason)) {
            // When the .obj fails, k is 2 and entries 0 and 1, the texture and the material, are
            // removed. Entry k is left alone, as its name may belong to a file this run did not
            // make.
            for (size_t written = 0; written < k; ++written) unlink(files[written].path.c_str());
            return failed(files[k].path, reason);
        }
    // Printed after the last write, so that no line names a file that is then taken away.
    for (const MeshFile& file : files) std::printf("reliefscope: wrote %s\n", escapedForConsole(file.path).c_str());
    return EXIT_SUCCESS;
}
