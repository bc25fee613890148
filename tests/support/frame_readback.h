#pragma once

#include <cstdint>
#include <vector>

// What a frame left in the lower-left size x size pixels of the window, rows
// from the bottom: RGBA bytes, and the depth buffer as GL's unsigned
// integers, in which any depth buffer's values are exact.
std::vector<uint8_t> readColours(int size);
std::vector<uint32_t> readDepths(int size);
