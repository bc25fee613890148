/*
 * Reads exported mesh files back into plain structures so that tests can compare their contents.
 * The glTF, PLY and OBJ readers fill a ReadMesh with positions, normals, triangles counted from 0,
 * a placement text, and either a texture or a colour for each vertex; read3mf gives a ReadSolid
 * whose triangles carry their own corners and colour. The readers accept the narrow layout they
 * expect and throw on the departures they check for. meshBounds works on a ReadMesh from any of
 * the three.
 */
#include "support/mesh_files.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <stdexcept>

#include <Model/COM/NMR_DLLInterfaces.h>
#include <tiny_gltf.h>

#include "support/png_file.h"

namespace {

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot be read");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Keeps the final slash so that a file name can be appended directly: "out/a.obj" gives "out/",
// and a bare name gives an empty string.
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The accessor's elements as floats (or its indices in threes), tightly
// packed as the writer packs them.
template <typename T, size_t N>
std::vector<std::array<T, N>> elements(const tinygltf::Model& model, int index) {
    // An absent index is -1 in tinygltf, which becomes a huge size_t, so at() throws instead of
    // reading elsewhere.
    const tinygltf::Accessor& accessor = model.accessors.at(static_cast<size_t>(index));
    const tinygltf::BufferView& view = model.bufferViews.at(static_cast<size_t>(accessor.bufferView));
    const unsigned char* at = model.buffers.at(static_cast<size_t>(view.buffer)).data.data() + view.byteOffset +
                              accessor.byteOffset;
    // Indices are stored as single scalars, so 36 of them with N = 3 make 12 triangles; vector
    // accessors already count whole elements.
    const size_t count = accessor.type == TINYGLTF_TYPE_SCALAR ? accessor.count / N : accessor.count;
    std::vector<std::array<T, N>> out(count);
    // The bytes are taken as they lie, so T must match the accessor's component type.
    std::memcpy(out.data(), at, count * sizeof(T) * N);
    return out;
}

}  // namespace

ReadMesh readGltf(const std::string& path) {
    tinygltf::Model model;
    tinygltf::TinyGLTF loader;
    std::string error, warning;
    // The length test comes first because the subtraction would wrap round for a shorter path.
    const bool binary = path.size() > 4 && path.substr(path.size() - 4) == ".glb";
    const bool loaded = binary ? loader.LoadBinaryFromFile(&model, &error, &warning, path)
                               : loader.LoadASCIIFromFile(&model, &error, &warning, path);
    // A warning counts as a failure too, so a file that loads but is not quite valid does not
    // pass.
    if (!loaded || !warning.empty()) throw std::runtime_error(path + ": " + error + warning);
    if (model.meshes.size() != 1 || model.meshes[0].primitives.size() != 1 || model.nodes.size() != 1)
        throw std::runtime_error(path + ": not one mesh of one primitive");
    const tinygltf::Primitive& primitive = model.meshes[0].primitives[0];
    ReadMesh mesh;
    mesh.positions = elements<float, 3>(model, primitive.attributes.at("POSITION"));
    mesh.normals = elements<float, 3>(model, primitive.attributes.at("NORMAL"));
    mesh.texels = elements<float, 2>(model, primitive.attributes.at("TEXCOORD_0"));
    mesh.triangles = elements<uint32_t, 3>(model, primitive.indices);
    const tinygltf::Material& material = model.materials.at(static_cast<size_t>(primitive.material));
    const tinygltf::Texture& texture =
        model.textures.at(static_cast<size_t>(material.pbrMetallicRoughness.baseColorTexture.index));
    const tinygltf::Image& image = model.images.at(static_cast<size_t>(texture.source));
    if (image.component != 4 && image.component != 3) throw std::runtime_error(path + ": odd texture");
    mesh.textureWidth = image.width;
    mesh.textureHeight = image.height;
    // Steps by whole pixels but copies three bytes of each, so an RGBA image loses its alpha: with
    // 4 components, bytes 0 to 2, then 4 to 6, and so on.
    for (size_t k = 0; k < image.image.size(); k += static_cast<size_t>(image.component))
        mesh.texture.insert(mesh.texture.end(), image.image.begin() + static_cast<std::ptrdiff_t>(k),
                            image.image.begin() + static_cast<std::ptrdiff_t>(k + 3));
    const tinygltf::Value& relief = model.nodes[0].extras.Get("reliefscope");
    std::ostringstream placement;
    placement << relief.Get("unit").Get<std::string>() << "; " << relief.Get("axes").Get<std::string>();
    // Seventeen significant digits are enough to tell any two doubles apart, so the text keeps the
    // origin exactly.
    if (relief.Has("origin"))
        placement.precision(17), placement << "; origin " << relief.Get("origin").Get(0).GetNumberAsDouble() << " "
                                           << relief.Get("origin").Get(1).GetNumberAsDouble();
    mesh.placement = placement.str();
    return mesh;
}

// The text header gives the counts and the layout; the body is then read as fixed-size records, 27
// bytes for a vertex and 13 for a face.
ReadMesh readPly(const std::string& path) {
    const std::string bytes = bytesOf(path);
    const size_t end = bytes.find("end_header\n");
    if (bytes.compare(0, 4, "ply\n") != 0 || end == std::string::npos) throw std::runtime_error(path + ": no PLY header");
    std::istringstream header(bytes.substr(0, end));
    ReadMesh mesh;
    size_t vertices = 0, faces = 0;
    std::string properties;
    for (std::string line; std::getline(header, line);) {
        std::istringstream words(line);
        std::string first, second;
        words >> first >> second;
        // Drops "comment " from the line; if there are several comments, the last one stays.
        if (first == "comment") mesh.placement = line.substr(8);
        // Whatever element is not the vertex one is taken as the faces.
        if (first == "element") (second == "vertex" ? words >> vertices : words >> faces);
        if (first == "property") properties += line.substr(9) + ";";
        if (first == "format" && second != "binary_little_endian") throw std::runtime_error(path + ": not binary");
    }
    // The record sizes and offsets below hold only for exactly these properties in this order: six
    // floats and three colour bytes make 27, and a count byte with three 4-byte indices makes 13.
    if (properties != "float x;float y;float z;float nx;float ny;float nz;uchar red;uchar green;uchar blue;"
                      "list uchar uint vertex_indices;")
        throw std::runtime_error(path + ": other properties: " + properties);
    // The 11 steps over "end_header" and its newline.
    const char* at = bytes.data() + end + 11;
    // Checked before any record is read, so the loops below stay inside the bytes. Four vertices
    // and two faces need 108 + 26 = 134 bytes after the header.
    if (bytes.size() != end + 11 + vertices * 27 + faces * 13) throw std::runtime_error(path + ": wrong size");
    for (size_t v = 0; v < vertices; ++v, at += 27) {
        std::array<float, 6> floats;
        // Records of 27 bytes leave the floats unaligned, so they are copied out. Their byte order
        // is not changed, which needs a little-endian machine.
        std::memcpy(floats.data(), at, 24);
        mesh.positions.push_back({floats[0], floats[1], floats[2]});
        mesh.normals.push_back({floats[3], floats[4], floats[5]});
        mesh.colours.push_back({static_cast<uint8_t>(at[24]), static_cast<uint8_t>(at[25]), static_cast<uint8_t>(at[26])});
    }
    for (size_t f = 0; f < faces; ++f, at += 13) {
        if (at[0] != 3) throw std::runtime_error(path + ": a face not of 3");
        std::array<uint32_t, 3> triangle;
        std::memcpy(triangle.data(), at + 1, 12);
        mesh.triangles.push_back(triangle);
    }
    return mesh;
}

// Takes the lines in any order and ignores keys it does not know, then follows the material
// library to the texture picture.
ReadMesh readObj(const std::string& path) {
    std::istringstream in(bytesOf(path));
    ReadMesh mesh;
    std::string material;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "#") mesh.placement = line.substr(2);
        if (key == "mtllib") words >> material;
        if (key == "v") {
            std::array<float, 3> p;
            words >> p[0] >> p[1] >> p[2];
            mesh.positions.push_back(p);
        }
        if (key == "vn") {
            std::array<float, 3> n;
            words >> n[0] >> n[1] >> n[2];
            mesh.normals.push_back(n);
        }
        if (key == "vt") {
            std::array<float, 2> t;
            words >> t[0] >> t[1];
            mesh.texels.push_back(t);
        }
        if (key == "f") {
            std::array<uint32_t, 3> triangle;
            for (uint32_t& corner : triangle) {
                std::string refs;
                words >> refs;
                // stoul stops at the first slash, so "12/12/12" gives 12, and the comparison below
                // then checks the whole text.
                const uint32_t v = static_cast<uint32_t>(std::stoul(refs));
                // This writer gives each corner its vertex's own texel and normal.
                if (refs != std::to_string(v) + "/" + std::to_string(v) + "/" + std::to_string(v))
                    throw std::runtime_error(path + ": corner " + refs);
                // OBJ counts vertices from 1, ReadMesh from 0.
                corner = v - 1;
            }
            mesh.triangles.push_back(triangle);
        }
    }
    // The library and the picture it names are looked up beside the OBJ file, not in the working
    // directory.
    std::istringstream library(bytesOf(folderOf(path) + material));
    for (std::string line; std::getline(library, line);)
        if (line.rfind("map_Kd ", 0) == 0) {
            const PngPixels png = readPng(folderOf(path) + line.substr(7));
            mesh.textureWidth = png.width;
            mesh.textureHeight = png.height;
            mesh.texture = png.rgb;
        }
    return mesh;
}

// Gives the least corner, then the greatest. A mesh without positions keeps the starting values,
// infinity and minus infinity.
std::array<std::array<double, 3>, 2> meshBounds(const ReadMesh& mesh) {
    std::array<std::array<double, 3>, 2> bounds;
    bounds[0].fill(std::numeric_limits<double>::infinity());
    bounds[1].fill(-std::numeric_limits<double>::infinity());
    for (const auto& p : mesh.positions)
        for (size_t axis = 0; axis < 3; ++axis) {
            bounds[0][axis] = std::min(bounds[0][axis], double{p[axis]});
            bounds[1][axis] = std::max(bounds[1][axis], double{p[axis]});
        }
    return bounds;
}

// Reads the first mesh object only, in lib3mf's strict mode, and gives each triangle its corner
// positions in place of vertex indices.
ReadSolid read3mf(const std::string& path) {
    using namespace NMR;
    ReadSolid solid;
    PLib3MFModel* model = nullptr;
    PLib3MFModelReader* reader = nullptr;
    PLib3MFModelResourceIterator* meshes = nullptr;
    PLib3MFModelResource* mesh = nullptr;
    PLib3MFPropertyHandler* colours = nullptr;
    BOOL found = false, manifold = false;
    // The warning count starts at 1, so it can only be 0 if lib3mf has set it.
    DWORD warnings = 1, unit = 0, triangles = 0;
    // Each call needs handles that earlier ones made, and the chain stops at the first that does
    // not return 0. The handles after that point stay null.
    const bool read = lib3mf_createmodel(&model) == 0 && lib3mf_model_queryreader(model, "3mf", &reader) == 0 &&
                      lib3mf_reader_setstrictmodeactive(reader, true) == 0 &&
                      lib3mf_reader_readfromfileutf8(reader, path.c_str()) == 0 &&
                      lib3mf_reader_getwarningcount(reader, &warnings) == 0 && warnings == 0 &&
                      lib3mf_model_getunit(model, &unit) == 0 && lib3mf_model_getmeshobjects(model, &meshes) == 0 &&
                      lib3mf_resourceiterator_movenext(meshes, &found) == 0 && found &&
                      lib3mf_resourceiterator_getcurrent(meshes, &mesh) == 0 &&
                      lib3mf_meshobject_ismanifoldandoriented(mesh, &manifold) == 0 &&
                      lib3mf_meshobject_gettrianglecount(mesh, &triangles) == 0 &&
                      lib3mf_meshobject_createpropertyhandler(mesh, &colours) == 0;
    // After a failed chain the mesh and colour handles may be null, so no triangle is asked for.
    for (DWORD t = 0; read && t < triangles; ++t) {
        MODELMESHTRIANGLE indices;
        MODELMESH_TRIANGLECOLOR_SRGB colour;
        lib3mf_meshobject_gettriangle(mesh, t, &indices);
        lib3mf_propertyhandler_getcolor(colours, t, &colour);
        ReadSolid::Triangle triangle;
        for (int k = 0; k < 3; ++k) {
            MODELMESHVERTEX vertex;
            lib3mf_meshobject_getvertex(mesh, indices.m_nIndices[k], &vertex);
            std::copy(vertex.m_fPosition, vertex.m_fPosition + 3, triangle.corners[static_cast<size_t>(k)].begin());
        }
        // A single colour is the same at every corner.
        triangle.colour = {colour.m_Colors[0].m_Red, colour.m_Colors[0].m_Green, colour.m_Colors[0].m_Blue};
        solid.triangles.push_back(triangle);
    }
    solid.manifoldAndOriented = manifold;
    solid.millimetres = unit == MODELUNIT_MILLIMETER;
    // Releases the handles in the reverse of the order they were made, passing over those never
    // reached. This comes before the throw, so a file that fails to read leaves none behind.
    for (PLib3MFBase* handle : {colours, mesh, meshes, reader, model})
        if (handle) lib3mf_release(handle);
    if (!read) throw std::runtime_error(path + ": lib3mf cannot read it, or warns");
    return solid;
}
