#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

// Values appended as the mesh formats store them, little-endian whatever
// the machine's order.
inline void appendUint32(std::vector<unsigned char>& bytes, uint32_t value) {
    for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<unsigned char>(value >> (8 * k)));
}

inline void appendFloat(std::vector<unsigned char>& bytes, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    appendUint32(bytes, bits);
}
