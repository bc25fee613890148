#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "solid/height_field.h"
#include "solid/millimetre_frame.h"
#include "solid/mesh_sink.h"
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

// Hands take the triangles of the plan's top, in lattice points
// counter-clockwise seen from above: two a kept cell, split as the viewer
// splits them, or with options.maxErrorMm above 0 the simplified network of
// solid/simplified_top.h within that error (in millimetres, the rounding of
// the points to floats included). Once stop, when given, has become true,
// what is handed may not be the whole top.
using TopTriangleTaker = std::function<void(LatticePoint a, LatticePoint b, LatticePoint c)>;
void eachTopTriangle(const SolidPlan& plan, const TopTriangleTaker& take, const std::atomic<bool>* stop = nullptr);

// Hands out the plan's solid in millimetres: its top (eachTopTriangle),
// walls down every edge of the kept cells and the flat bottom under them
// (solid/solid_assembly.h).
void assembleSolid(const SolidPlan& plan, MeshSink& out, const std::atomic<bool>* stop = nullptr);

// Writes the plan's solid (assembleSolid) as a binary STL to file, open for
// writing at its start. False with the reason when a write fails, or
// "stopped" once stop, when given, has become true.
bool writeSolidStl(const SolidPlan& plan, std::FILE* file, SolidFigures& figures, std::string& reason,
                   const std::atomic<bool>* stop = nullptr);
