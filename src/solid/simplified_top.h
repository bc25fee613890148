#pragma once

#include <atomic>
#include <vector>

#include "solid/height_field.h"
#include "solid/solid_assembly.h"

struct TopTriangle {
    LatticePoint a, b, c;  // counter-clockwise seen from above
};

// The largest square tile the network is made in, in cells a side: its
// errors take 64 MiB, whatever the field's shape.
constexpr int32_t kLargestTile = 4096;

// The top of the kept cells as a right-triangulated irregular network, made
// in square tiles of 2^k cells a side, as small as holds the field and at
// most largestTile (a power of two): from the two halves of its square, each
// triangle is halved through the middle of its longest side for as long as
// a point of the lattice inside it lies more than maxError (in the heights'
// unit) above or below it, or it holds kept cells and left-out ones
// together, or a halving elsewhere needs it halved too so that no point
// falls inside another triangle's side. Within a tile what remains is the
// smallest such network: every point lies within maxError of it,
// vertically. Every point on a side two tiles share is one of its points. With maxError 0, flat stretches still take few
// triangles. Once stop, when given, has become true no further tile is
// made, and what is returned is not the whole top.
std::vector<TopTriangle> simplifiedTop(const HeightField& field, double maxError, int32_t largestTile = kLargestTile,
                                       const std::atomic<bool>* stop = nullptr);
