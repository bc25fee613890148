#pragma once

#include <string>

#include "render/relief_view.h"
#include "solid/solid_options.h"

// reliefscope --mesh OUT: writes the top of the view's relief, the one
// --stl makes with the same options, as a mesh in OUT's format
// (mesh/mesh_format.h): a .glb or .gltf file, a .ply file, or a .obj file
// with its material library OUT's stem .mtl and its texture OUT's stem
// .png beside it; or, for .3mf, the whole solid in colour. Each file is created whole and never over another; if
// any cannot be, none is left. Prints "reliefscope: wrote PATH" for each
// file once all are written, or the one line that says why not. Returns the
// exit status: 0 when written, 1 otherwise.
int runMeshExport(const ReliefView& view, const SolidOptions& options, const std::string& path);
