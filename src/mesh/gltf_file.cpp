/*
 * Builds a glTF scene in memory from a surface mesh and its texture, then writes it to an open
 * file in one go. Vertex data, indices and the PNG share a single buffer, appended one after
 * another. Each block's view is made right after its bytes, because a view runs from a remembered
 * start to the buffer's current end. The parts of the model refer to one another by index, and as
 * there is one buffer, material, mesh and node, those indices are 0.
 */
#include "mesh/gltf_file.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <sstream>

#include <tiny_gltf.h>

#include "mesh/little_endian_bytes.h"

namespace {

using tinygltf::Value;

// The texture as PNG bytes, encoded into memory.
bool pngBytes(const RgbPicture& picture, std::vector<unsigned char>& bytes, std::string& reason) {
    char* data = nullptr;
    size_t size = 0;
    std::FILE* memory = open_memstream(&data, &size);
    if (!memory) {
        reason = "cannot make the texture";
        return false;
    }
    const bool made = writePng(memory, picture, reason);
    // The stream must be closed before data and size are used: they are sure to be up to date only
    // after a flush or close.
    std::fclose(memory);
    if (made) bytes.assign(data, data + size);
    // The memory stream's block belongs to the caller and is freed whether or not the picture
    // could be made.
    std::free(data);
    return made;
}

// A view of the buffer from its current end, and its accessor.
int addView(tinygltf::Model& model, size_t from, int target) {
    // from must be the buffer's size before the block was appended, and nothing else may be
    // appended in between, or it would fall inside this view.
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = from;
    view.byteLength = model.buffers[0].data.size() - from;
    view.target = target;
    model.bufferViews.push_back(view);
    return static_cast<int>(model.bufferViews.size() - 1);
}

int addAccessor(tinygltf::Model& model, int view, int componentType, int type, size_t count) {
    tinygltf::Accessor accessor;
    accessor.bufferView = view;
    accessor.componentType = componentType;
    accessor.type = type;
    accessor.count = count;
    model.accessors.push_back(accessor);
    return static_cast<int>(model.accessors.size() - 1);
}

int addFloats(tinygltf::Model& model, const std::vector<float>& values, int components, int type) {
    std::vector<unsigned char>& bytes = model.buffers[0].data;
    const size_t from = bytes.size();
    for (float value : values) appendFloat(bytes, value);
    const int view = addView(model, from, TINYGLTF_TARGET_ARRAY_BUFFER);
    // The count is of whole elements, not floats: 12 floats of 3 components are 4 vertices.
    return addAccessor(model, view, TINYGLTF_COMPONENT_TYPE_FLOAT, type, values.size() / components);
}

Value placementExtras(const SurfaceMesh& mesh) {
    const GroundPlacement& ground = mesh.placement;
    Value::Object relief;
    relief["unit"] = Value(std::string("metre"));
    relief["axes"] = Value(std::string("x east, y up, z south"));
    if (ground.onMap) {
        // A mesh with no place on the map gets no origin, rather than one of 0, 0 that would read
        // as a real place.
        relief["origin"] = Value(Value::Array{Value(ground.mapX), Value(ground.mapY)});
        if (!ground.crs.empty()) relief["crs"] = Value(ground.crs);
    }
    Value::Object extras;
    extras["reliefscope"] = Value(std::move(relief));
    return Value(std::move(extras));
}

}  // namespace

bool writeGltf(std::FILE* file, const SurfaceMesh& mesh, bool binary, std::string& reason) {
    std::vector<unsigned char> png;
    // The texture is encoded first, so that a failure there ends the work before any of the model
    // is built.
    if (!pngBytes(mesh.texture, png, reason)) return false;

    tinygltf::Model model;
    model.asset.version = "2.0";
    model.asset.generator = "reliefscope";
    model.buffers.emplace_back();

    tinygltf::Primitive primitive;
    primitive.mode = TINYGLTF_MODE_TRIANGLES;
    primitive.material = 0;
    const int positions = addFloats(model, mesh.positions, 3, TINYGLTF_TYPE_VEC3);
    // This reference points into model.accessors and holds only until the next accessor is added,
    // so the bounds are filled in before the normals go in. glTF requires them on the positions.
    tinygltf::Accessor& bounds = model.accessors[static_cast<size_t>(positions)];
    // Starting from the infinities lets the first vertex set both bounds; k % 3 picks the axis, as
    // positions run x, y, z.
    bounds.minValues.assign(3, std::numeric_limits<double>::infinity());
    bounds.maxValues.assign(3, -std::numeric_limits<double>::infinity());
    for (size_t k = 0; k < mesh.positions.size(); ++k) {
        bounds.minValues[k % 3] = std::min(bounds.minValues[k % 3], double{mesh.positions[k]});
        bounds.maxValues[k % 3] = std::max(bounds.maxValues[k % 3], double{mesh.positions[k]});
    }
    primitive.attributes["POSITION"] = positions;
    primitive.attributes["NORMAL"] = addFloats(model, mesh.normals, 3, TINYGLTF_TYPE_VEC3);
    // glTF counts v from the image's top.
    std::vector<float> texels = mesh.texels;
    // Odd elements are the v of each u, v pair, so 0.25 becomes 0.75. The flip is made on a copy
    // because the mesh is const.
    for (size_t k = 1; k < texels.size(); k += 2) texels[k] = 1 - texels[k];
    primitive.attributes["TEXCOORD_0"] = addFloats(model, texels, 2, TINYGLTF_TYPE_VEC2);

    std::vector<unsigned char>& bytes = model.buffers[0].data;
    size_t from = bytes.size();
    for (uint32_t index : mesh.indices) appendUint32(bytes, index);
    primitive.indices = addAccessor(model, addView(model, from, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
                                    TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, mesh.indices.size());

    // The PNG goes last because its length can be any number of bytes. All blocks before it are
    // made of 4-byte values, which keeps their offsets at the multiples of 4 that glTF asks of
    // accessors.
    from = bytes.size();
    bytes.insert(bytes.end(), png.begin(), png.end());
    tinygltf::Image image;
    image.name = "colours";
    image.mimeType = "image/png";
    // Target 0 means none: the image is neither vertex nor index data, and it needs no accessor.
    image.bufferView = addView(model, from, 0);
    image.width = mesh.texture.width;
    image.height = mesh.texture.height;
    model.images.push_back(image);
    tinygltf::Sampler sampler;
    sampler.magFilter = TINYGLTF_TEXTURE_FILTER_LINEAR;
    sampler.minFilter = TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR;
    // glTF repeats a texture unless told otherwise, and filtering at the relief's edges would then
    // mix in colours from the opposite side.
    sampler.wrapS = sampler.wrapT = TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE;
    model.samplers.push_back(sampler);
    tinygltf::Texture texture;
    texture.source = 0;
    texture.sampler = 0;
    model.textures.push_back(texture);
    tinygltf::Material material;
    material.name = "relief";
    material.pbrMetallicRoughness.baseColorTexture.index = 0;
    // glTF takes a missing metallic factor as 1, fully metal, so 0 has to be set for a matte
    // surface.
    material.pbrMetallicRoughness.metallicFactor = 0;
    material.pbrMetallicRoughness.roughnessFactor = 1;
    model.materials.push_back(material);

    tinygltf::Mesh relief;
    relief.name = "relief";
    relief.primitives.push_back(primitive);
    model.meshes.push_back(relief);
    tinygltf::Node node;
    node.name = "relief";
    node.mesh = 0;
    node.extras = placementExtras(mesh);
    model.nodes.push_back(node);
    tinygltf::Scene scene;
    scene.nodes.push_back(0);
    model.scenes.push_back(scene);
    model.defaultScene = 0;

    std::ostringstream stream;
    tinygltf::TinyGLTF gltf;
    // The false turns off indented JSON; binary chooses between .glb and .gltf.
    if (!gltf.WriteGltfSceneToStream(&model, stream, false, binary)) {
        reason = "cannot make the glTF";
        return false;
    }
    const std::string text = stream.str();
    return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}
