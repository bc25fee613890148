#pragma once

#include <cstdint>
#include <string>

#include "support/fixtures.h"

// Files that claim far more samples than they hold, made by hand, each
// written into dir as name; the path is returned.

// A one-band deflate TIFF of side x side in tiles of tileSide x tileSide
// whose tiles all point at the same compressed tile of zeros, or, sparse,
// at none (a tile without data reads as zeros too).
std::string writeTiffBomb(const TempDir& dir, const std::string& name, uint32_t side, uint32_t tileSide,
                          bool sparse = false);

// An interlaced 8-bit grey PNG of side x side, all zeros, deflated as far
// as deflate goes.
std::string writeInterlacedPngBomb(const TempDir& dir, const std::string& name, uint32_t side);
