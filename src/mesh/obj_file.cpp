/*
 * Writes a mesh as OBJ text and, through a separate call, the material library that text names.
 * Both use the same material name, which ties the faces to the texture. Vertices go out before the
 * faces, which refer to them by their place in that order.
 */
#include "mesh/obj_file.h"


namespace {

constexpr char kMaterial[] = "relief";

// The OBJ's lines, floats written with the digits that read back as the
// same float.
class LineWriter {
public:
    explicit LineWriter(std::FILE* file) : file_(file) {}
    template <typename... Values>
    bool line(const char* format, Values... values) {
        // fprintf returns a negative number on failure. Once ok_ is false nothing more is written,
        // so a failed file gets no later lines.
        ok_ = ok_ && std::fprintf(file_, format, values...) > 0;
        return ok_;
    }
    // Takes text as it is, so that a % in a file name is not read as a format.
    bool text(const std::string& text) {
        ok_ = ok_ && std::fwrite(text.data(), 1, text.size(), file_) == text.size();
        return ok_;
    }

private:
    std::FILE* file_;
    bool ok_ = true;
};

}  // namespace

bool writeObj(std::FILE* file, const SurfaceMesh& mesh, const std::string& materialFile, std::string&) {
    LineWriter out(file);
    if (!out.text("# reliefscope relief, " + surfaceDescription(mesh) + "\nmtllib " + materialFile + "\no relief\n"))
        return false;
    for (size_t v = 0; v < mesh.vertexCount(); ++v) {
        const float* p = &mesh.positions[3 * v];
        const float* n = &mesh.normals[3 * v];
        const float* t = &mesh.texels[2 * v];
        // One of each per vertex keeps the three lists numbered alike, so a face can repeat one
        // number for all three.
        if (!out.line("v %.9g %.9g %.9g\nvt %.9g %.9g\nvn %.9g %.9g %.9g\n", p[0], p[1], p[2], t[0], t[1], n[0], n[1],
                      n[2]))
            return false;
    }
    if (!out.text(std::string("usemtl ") + kMaterial + "\n")) return false;
    // OBJ counts from 1; each corner's position, texel and normal are the
    // vertex's own.
    for (size_t t = 0; t < mesh.triangleCount(); ++t) {
        // Vertices 0, 1, 2 become "f 1/1/1 2/2/2 3/3/3".
        const unsigned a = mesh.indices[3 * t] + 1, b = mesh.indices[3 * t + 1] + 1, c = mesh.indices[3 * t + 2] + 1;
        if (!out.line("f %u/%u/%u %u/%u/%u %u/%u/%u\n", a, a, a, b, b, b, c, c, c)) return false;
    }
    return true;
}

bool writeObjMaterial(std::FILE* file, const std::string& textureFile, std::string&) {
    const std::string text = std::string("newmtl ") + kMaterial +
                             "\nKa 1 1 1\nKd 1 1 1\nKs 0 0 0\nillum 1\nmap_Ka " + textureFile + "\nmap_Kd " +
                             textureFile + "\n";
    return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}
