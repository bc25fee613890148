/*
 * Turns triangles into binary STL bytes, gathered in one buffer that starts out holding the header
 * and a zero count. Each time the buffer is full it goes to the file, and finish() writes the
 * rest, then seeks back to put in the true count. A failed write or a stop is remembered: later
 * facets are counted but not written, and the caller learns of it from finish().
 */
#include "solid/stl_writer.h"

#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

constexpr size_t kHeaderBytes = 80;
constexpr size_t kFacetBytes = 50;
constexpr size_t kBufferedFacets = 1 << 16;

// Binary STL readers that sniff for the text format look for "solid" at the
// start, so the header must not begin with it.
constexpr char kHeader[] = "binary STL from reliefscope, millimetres";

// Shifts the bits out lowest byte first, whatever the host's own order: 1.0f, bits 0x3F800000,
// becomes 00 00 80 3F. Returns the place for the next value.
unsigned char* putFloat(unsigned char* out, float value) {
    static_assert(sizeof(float) == 4, "STL floats are 4 bytes");
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    for (int k = 0; k < 4; ++k) *out++ = static_cast<unsigned char>(bits >> (8 * k));
    return out;
}

}  // namespace

StlWriter::StlWriter(std::FILE* file, const std::atomic<bool>* stop) : file_(file), stop_(stop) {
    buffer_.reserve(kBufferedFacets * kFacetBytes);
    buffer_.resize(kHeaderBytes + 4, 0);
    std::memcpy(buffer_.data(), kHeader, sizeof kHeader - 1);
}

void StlWriter::triangle(const Point3f& a, const Point3f& b, const Point3f& c, const MeshColour*) {
    const double ux = double{b.x} - a.x, uy = double{b.y} - a.y, uz = double{b.z} - a.z;
    const double vx = double{c.x} - a.x, vy = double{c.y} - a.y, vz = double{c.z} - a.z;
    // The cross product of the two sides: a (0,0,0), b (1,0,0), c (0,1,0) gives (0,0,1), upwards.
    // Where its length comes out 0 the normal stays zero, as there is nothing to divide by.
    double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (length > 0) {
        nx /= length;
        ny /= length;
        nz /= length;
    }
    const size_t at = buffer_.size();
    buffer_.resize(at + kFacetBytes);
    unsigned char* out = buffer_.data() + at;
    out = putFloat(out, static_cast<float>(nx));
    out = putFloat(out, static_cast<float>(ny));
    out = putFloat(out, static_cast<float>(nz));
    for (const Point3f* corner : {&a, &b, &c}) {
        out = putFloat(out, corner->x);
        out = putFloat(out, corner->y);
        out = putFloat(out, corner->z);
    }
    out[0] = out[1] = 0;  // no attributes
    ++facets_;
    if (buffer_.size() >= kBufferedFacets * kFacetBytes) flush();
}

void StlWriter::flush() {
    stopped_ = stopped_ || (stop_ && stop_->load(std::memory_order_relaxed));
    if (!stopped_ && error_ == 0 && !buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
        error_ = errno ? errno : EIO;
    // Cleared even when nothing was written, so that the buffer stays bounded after an error or a
    // stop.
    buffer_.clear();
}

bool StlWriter::finish(std::string& reason) {
    flush();
    if (stopped_) {
        reason = "stopped";
        return false;
    }
    unsigned char count[4];
    for (int k = 0; k < 4; ++k) count[k] = static_cast<unsigned char>(facets_ >> (8 * k));
    if (error_ == 0 && (std::fseek(file_, kHeaderBytes, SEEK_SET) != 0 || std::fwrite(count, 1, 4, file_) != 4 ||
                        std::fflush(file_) != 0))
        error_ = errno ? errno : EIO;
    if (error_ != 0) reason = std::strerror(error_);
    return error_ == 0;
}
