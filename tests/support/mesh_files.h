#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A mesh file read back as a tool would read it: its vertices, triangles
// and what colours them. Reading throws when the file does not hold one.
struct ReadMesh {
    std::vector<std::array<float, 3>> positions;
    std::vector<std::array<float, 3>> normals;
    std::vector<std::array<float, 2>> texels;  // as the format counts them
    std::vector<std::array<uint8_t, 3>> colours;
    std::vector<std::array<uint32_t, 3>> triangles;
    // The texture, 8-bit RGB rows from the top, for the formats that have one.
    int textureWidth = 0, textureHeight = 0;
    std::vector<uint8_t> texture;
    // The comment (OBJ, PLY) or the extras as JSON (glTF) that place it.
    std::string placement;
};

// Through tinygltf's own loader, .glb or .gltf by the name.
ReadMesh readGltf(const std::string& path);
// The binary little-endian PLY of x y z nx ny nz red green blue vertices.
ReadMesh readPly(const std::string& path);
// The OBJ with its material library and its texture, as named in it.
ReadMesh readObj(const std::string& path);

// The lowest and highest x, y and z of the mesh's vertices.
std::array<std::array<double, 3>, 2> meshBounds(const ReadMesh& mesh);

// A 3MF package read back through lib3mf: its one mesh object's triangles
// with their corners and colours, whether lib3mf finds it closed and
// consistently oriented, and its unit.
struct ReadSolid {
    struct Triangle {
        std::array<std::array<float, 3>, 3> corners;
        std::array<uint8_t, 3> colour;
    };
    std::vector<Triangle> triangles;
    bool manifoldAndOriented = false;
    bool millimetres = false;
};
ReadSolid read3mf(const std::string& path);
