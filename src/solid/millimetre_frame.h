#pragma once

#include <cstdint>
#include <vector>

#include "solid/height_field.h"
#include "solid/solid_options.h"

// Where the lattice's points land in the printed model: the kept cells'
// bounding box scaled so that its longer side is widthMm, its front-left
// corner at x = y = 0, and the lowest height they touch at z = baseMm; the
// bottom lies at z = 0.
struct MillimetreFrame {
    int32_t firstColumn = 0, firstRow = 0;  // of the bounding box, in points
    int32_t lastColumn = 0, lastRow = 0;
    double mmPerUnit = 1;
    float lowestHeight = 0, highestHeight = 0;
    double baseMm = 0;
    std::vector<float> x;  // per lattice column
    std::vector<float> y;  // per lattice row

    float zOf(float height) const { return static_cast<float>(baseMm + (double{height} - lowestHeight) * mmPerUnit); }
    double widthMm() const { return x[static_cast<size_t>(lastColumn)]; }
    double depthMm() const { return y[static_cast<size_t>(lastRow)]; }
    double heightMm() const { return baseMm + (double{highestHeight} - lowestHeight) * mmPerUnit; }
};

// The frame of the field's kept cells, or false when none is kept.
bool millimetreFrameOf(const HeightField& field, const SolidOptions& options, MillimetreFrame& frame);
