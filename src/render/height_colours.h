#pragma once

#include <cstdint>

#include "terrain/colour_ramp.h"
#include "render/cell_source.h"

// The colour each cell takes from its first corner: the picture's own, or
// with a ramp the ramp's colour at the height there (the height grid's,
// when there is one), or its no-data colour where there is no height. The
// ramp's stops are placed on the heights' levels once, for all the cells.
class HeightColours {
public:
    explicit HeightColours(const CellSource& source);

    Sample cellSample(int32_t i, int32_t j) const;

private:
    const PixelGrid& primary_;
    const PixelGrid& heights_;
    bool byHeight_;
    ResolvedRamp levels_;
};
