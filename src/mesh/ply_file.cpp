/*
 * Writes a mesh as binary PLY: a text header that declares the layout, then the vertices and faces
 * as packed bytes. The body passes through a buffer that reaches the file in chunks, and a failed
 * write is remembered until the last flush reports it.
 */
#include "mesh/ply_file.h"

#include <vector>

#include "mesh/little_endian_bytes.h"

namespace {

// Bytes gathered a few megabytes at a time, so that the file sees few
// writes whatever the mesh's size.
class ByteWriter {
public:
    // A put adds at most 4 bytes to a buffer still below kChunk, so the spare 64 keep it from ever
    // growing.
    explicit ByteWriter(std::FILE* file) : file_(file) { buffer_.reserve(kChunk + 64); }
    void putByte(uint8_t value) {
        buffer_.push_back(value);
        if (buffer_.size() >= kChunk) flush();
    }
    void put32(uint32_t value) {
        appendUint32(buffer_, value);
        if (buffer_.size() >= kChunk) flush();
    }
    void putFloat(float value) {
        appendFloat(buffer_, value);
        if (buffer_.size() >= kChunk) flush();
    }
    bool flush() {
        // After a failure the bytes are dropped and ok_ stays false, so the puts need not be
        // checked one by one.
        ok_ = ok_ && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) == buffer_.size();
        buffer_.clear();
        return ok_;
    }

private:
    static constexpr size_t kChunk = size_t{4} << 20;
    std::FILE* file_;
    std::vector<unsigned char> buffer_;
    bool ok_ = true;
};

}  // namespace

bool writePly(std::FILE* file, const SurfaceMesh& mesh, std::string&) {
    // The properties are declared in the very order the loops below write them, as a reader has
    // nothing else to find them by: six floats and three colour bytes, 27 bytes a vertex.
    const std::string header = "ply\nformat binary_little_endian 1.0\ncomment reliefscope relief, " +
                               surfaceDescription(mesh) + "\nelement vertex " + std::to_string(mesh.vertexCount()) +
                               "\nproperty float x\nproperty float y\nproperty float z\n"
                               "property float nx\nproperty float ny\nproperty float nz\n"
                               "property uchar red\nproperty uchar green\nproperty uchar blue\n"
                               "element face " + std::to_string(mesh.triangleCount()) +
                               "\nproperty list uchar uint vertex_indices\nend_header\n";
    if (std::fwrite(header.data(), 1, header.size(), file) != header.size()) return false;
    ByteWriter out(file);
    for (size_t v = 0; v < mesh.vertexCount(); ++v) {
        for (int axis = 0; axis < 3; ++axis) out.putFloat(mesh.positions[3 * v + axis]);
        for (int axis = 0; axis < 3; ++axis) out.putFloat(mesh.normals[3 * v + axis]);
        for (int channel = 0; channel < 3; ++channel) out.putByte(mesh.colours[3 * v + channel]);
    }
    for (size_t t = 0; t < mesh.triangleCount(); ++t) {
        // Each face starts with its number of corners, as the list property declares: 1 + 3 * 4 =
        // 13 bytes.
        out.putByte(3);
        for (int corner = 0; corner < 3; ++corner) out.put32(mesh.indices[3 * t + corner]);
    }
    // Writes what is left of the last chunk; without it the end of the mesh would be lost.
    return out.flush();
}
