#pragma once

#include <cstdint>

#include "terrain/colour_ramp.h"
#include "render/cell_source.h"

// The colour of a cell under water.
constexpr Sample kWaterSample{48, 104, 176, 109};

// The colour each cell takes from its first corner: the picture's own, or
// with a ramp the ramp's colour at the height there (the height grid's,
// when there is one), or its no-data colour where there is no height; water
// blue where the water stands over all its corners. The ramp's stops are
// placed on the heights' levels once, for all the cells; heights of one
// value throughout have no levels between, and all take the colour of that
// value.
class HeightColours {
public:
    explicit HeightColours(const CellSource& source);

    Sample cellSample(int32_t i, int32_t j) const;

private:
    bool underWater(int32_t i, int32_t j) const;

    const PixelGrid& primary_;
    const PixelGrid& heights_;
    bool byHeight_;
    bool water_;
    double waterLevel_ = 0;
    int32_t step_;
    ResolvedRamp levels_;
    bool oneHeight_ = false;
    Sample oneHeightSample_{};
};
