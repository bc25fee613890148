#pragma once

#include <cstddef>
#include <cstdint>

// Little-endian fields of a byte buffer, read and written one by one rather
// than through a packed struct, so the layout does not depend on the compiler
// or the host's byte order.
inline uint16_t readU16LE(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t readU32LE(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline int32_t readS32LE(const uint8_t* p) { return static_cast<int32_t>(readU32LE(p)); }

inline void writeU16LE(uint8_t* p, uint16_t value) {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

inline void writeU32LE(uint8_t* p, uint32_t value) {
    writeU16LE(p, static_cast<uint16_t>(value));
    writeU16LE(p + 2, static_cast<uint16_t>(value >> 16));
}

// Whether count bytes from offset lie inside a buffer of size bytes, without
// overflowing on large offsets.
inline bool fitsIn(uint64_t offset, uint64_t count, size_t size) {
    return offset <= size && count <= size - offset;
}
