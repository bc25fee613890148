/*
 * Writes a solid as a 3MF package in two stages. assembleSolid first feeds its triangles to a sink
 * that merges equal corners and keeps one colour for each triangle; the finished arrays then go to
 * lib3mf, which builds a model and writes it through callbacks onto the open file. The lib3mf
 * objects are handed to a holder as they are made, so a failure at any step still releases them.
 */
#include "mesh/threemf_file.h"

#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include <Model/COM/NMR_DLLInterfaces.h>

namespace {

using namespace NMR;

// Used both for triangles that come without a colour and for the object's own colour, so the two
// agree.
constexpr MeshColour kUncoloured{200, 200, 200};

// The solid's triangles on vertices shared wherever corners meet, as a 3MF
// mesh must be to be closed.
class SharedVertices : public MeshSink {
public:
    void triangle(const Point3f& a, const Point3f& b, const Point3f& c, const MeshColour* colour) override {
        MODELMESHTRIANGLE t;
        t.m_nIndices[0] = vertexOf(a);
        t.m_nIndices[1] = vertexOf(b);
        t.m_nIndices[2] = vertexOf(c);
        triangles.push_back(t);
        const MeshColour rgb = colour ? *colour : kUncoloured;
        // Exactly one colour is added for each triangle, in the same order: setsinglecolorarray
        // gets this array without a length, so a missing entry would be read past the end.
        colours.push_back({rgb.red, rgb.green, rgb.blue, 255});
    }

    std::vector<MODELMESHVERTEX> vertices;
    std::vector<MODELMESHTRIANGLE> triangles;
    std::vector<MODELMESHCOLOR_SRGB> colours;

private:
    // Compares corners by the bits of their floats, without tolerance: corners meant to be shared
    // must arrive with identical coordinates, and 0.0 and -0.0 count as different.
    struct Key {
        uint32_t bits[3];
        bool operator==(const Key& other) const { return std::memcmp(bits, other.bits, sizeof bits) == 0; }
    };
    // Affects only how keys spread over the buckets; operator== decides what is shared, and vertex
    // numbers come from the order of arrival.
    struct KeyHash {
        size_t operator()(const Key& key) const {
            return (size_t{key.bits[0]} * 0x9E3779B97F4A7C15ull) ^ (size_t{key.bits[1]} * 0xC2B2AE3D27D4EB4Full) ^
                   key.bits[2];
        }
    };

    DWORD vertexOf(const Point3f& p) {
        Key key;
        const float xyz[3] = {p.x, p.y, p.z};
        std::memcpy(key.bits, xyz, sizeof key.bits);
        // emplace keeps the number already stored for a known corner. Two new corners get 0 and 1;
        // when the first comes again, 0 is returned and vertices still holds two.
        const auto [at, added] = index_.emplace(key, static_cast<DWORD>(vertices.size()));
        if (added) vertices.push_back({{p.x, p.y, p.z}});
        return at->second;
    }

    std::unordered_map<Key, DWORD, KeyHash> index_;
};

// lib3mf's objects, released however the write ends.
class Handles {
public:
    ~Handles() {
        // Newest first, so that the objects made from the model go before the model itself.
        for (auto it = held_.rbegin(); it != held_.rend(); ++it) lib3mf_release(*it);
    }
    template <typename Handle>
    Handle* hold(Handle* handle) {
        if (handle) held_.push_back(handle);
        // Passing the handle through lets a null one end the chain of calls in writeSolid3mf.
        return handle;
    }

private:
    std::vector<PLib3MFBase*> held_;
};

// lib3mf's callbacks give 0 for done.
uint32_t writeBytes(uint8_t* data, uint32_t size, void* file) {
    return std::fwrite(data, 1, size, static_cast<std::FILE*>(file)) == size ? 0 : 1;
}

uint32_t seekTo(uint64_t position, void* file) {
    return fseeko(static_cast<std::FILE*>(file), static_cast<off_t>(position), SEEK_SET) == 0 ? 0 : 1;
}

}  // namespace

bool writeSolid3mf(std::FILE* file, const SolidPlan& plan, std::string& reason) {
    SharedVertices solid;
    assembleSolid(plan, solid);
    // The chain below stops at its first failing call; whatever was held by then is released on
    // return.
    Handles handles;
    PLib3MFModel* model = nullptr;
    PLib3MFModelMeshObject* mesh = nullptr;
    PLib3MFPropertyHandler* colours = nullptr;
    PLib3MFDefaultPropertyHandler* objectColour = nullptr;
    PLib3MFModelBuildItem* item = nullptr;
    PLib3MFModelWriter* writer = nullptr;
    // lib3mf writes triangle colours only for an object that has a colour of
    // its own.
    const bool made =
        lib3mf_createmodel(&model) == 0 && handles.hold(model) && lib3mf_model_setunit(model, MODELUNIT_MILLIMETER) == 0 &&
        lib3mf_model_addmeshobject(model, &mesh) == 0 && handles.hold(mesh) &&
        lib3mf_object_setnameutf8(mesh, "relief") == 0 &&
        lib3mf_meshobject_setgeometry(mesh, solid.vertices.data(), static_cast<DWORD>(solid.vertices.size()),
                                      solid.triangles.data(), static_cast<DWORD>(solid.triangles.size())) == 0 &&
        lib3mf_object_createdefaultpropertyhandler(mesh, &objectColour) == 0 && handles.hold(objectColour) &&
        lib3mf_defaultpropertyhandler_setcolorrgb(objectColour, kUncoloured.red, kUncoloured.green, kUncoloured.blue) ==
            0 &&
        lib3mf_meshobject_createpropertyhandler(mesh, &colours) == 0 && handles.hold(colours) &&
        lib3mf_propertyhandler_setsinglecolorarray(colours, solid.colours.data()) == 0 &&
        lib3mf_model_addbuilditem(model, mesh, nullptr, &item) == 0 && handles.hold(item) &&
        lib3mf_model_querywriter(model, "3mf", &writer) == 0 && handles.hold(writer);
    if (!made) {
        reason = "cannot make the 3MF";
        return false;
    }
    // lib3mf passes file back to both callbacks as their last argument, and a short write or
    // failed seek reaches it as a nonzero result.
    return lib3mf_writer_writetocallback(writer, reinterpret_cast<void*>(writeBytes), reinterpret_cast<void*>(seekTo),
                                         file) == 0;
}
