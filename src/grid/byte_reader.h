#pragma once

#include <cstddef>
#include <cstdint>

// Little-endian field readers over a byte buffer. Fields are read one by one
// rather than through a packed struct, so the layout does not depend on the
// compiler or the host's byte order.
inline uint16_t readU16LE(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t readU32LE(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline int32_t readS32LE(const uint8_t* p) { return static_cast<int32_t>(readU32LE(p)); }

// Whether count bytes from offset lie inside a buffer of size bytes, without
// overflowing on large offsets.
inline bool fitsIn(uint64_t offset, uint64_t count, size_t size) {
    return offset <= size && count <= size - offset;
}
