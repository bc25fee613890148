#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

#include "solid/height_field.h"
#include "solid/millimetre_frame.h"
#include "solid/simplified_top.h"

// The printed size of a solid and the facets it took.
struct SolidFigures {
    uint64_t triangles = 0;
    double widthMm = 0, depthMm = 0, heightMm = 0;
};

// A solid ready to be written: the field with its corner touches left out
// (solid/corner_touches.h) and where its points land.
struct SolidPlan {
    HeightField field;
    SolidOptions options;
    MillimetreFrame frame;
    // The largest tile of the simplified top (solid/simplified_top.h).
    int32_t largestTile = kLargestTile;
};

// Takes the field into a plan, or returns false when it keeps no cell.
bool planSolid(HeightField&& field, const SolidOptions& options, SolidPlan& plan);

// Writes the plan's solid as a binary STL to file, open for writing at its
// start: the top two triangles a kept cell, the viewer's, or with
// options.maxErrorMm above 0 the simplified network of solid/simplified_top.h
// within that error (in millimetres, the STL's rounding to floats included);
// walls down every edge of the kept cells and the flat bottom under them.
// False with the reason when a write fails, or "stopped" once stop, when
// given, has become true.
bool writeSolidStl(const SolidPlan& plan, std::FILE* file, SolidFigures& figures, std::string& reason,
                   const std::atomic<bool>* stop = nullptr);
