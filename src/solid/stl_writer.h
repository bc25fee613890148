#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "solid/mesh_sink.h"

// Writes a binary STL to a file open for writing at its start: the 80-byte
// header, the facet count, then 50 bytes a facet (its unit normal, from the
// right-hand rule over a, b, c, and its three corners, little-endian
// floats). The count is written last, once the facets are known. When stop
// is given and becomes true, writing ends with the reason "stopped". STL
// has no colours: a triangle's is passed over.
class StlWriter : public MeshSink {
public:
    explicit StlWriter(std::FILE* file, const std::atomic<bool>* stop = nullptr);

    void triangle(const Point3f& a, const Point3f& b, const Point3f& c, const MeshColour* colour) override;
    // Writes what is buffered and the count; false with the reason when any
    // write failed.
    bool finish(std::string& reason);
    uint64_t facets() const { return facets_; }

private:
    void flush();

    std::FILE* file_;
    const std::atomic<bool>* stop_;
    std::vector<unsigned char> buffer_;
    uint64_t facets_ = 0;
    int error_ = 0;
    bool stopped_ = false;
};
