#pragma once

#include <cstdint>
#include <vector>

#include "solid/height_field.h"
#include "solid/millimetre_frame.h"
#include "solid/mesh_sink.h"

struct LatticePoint {
    int32_t row, column;
};

// Makes the closed solid from the triangles of its top, given by lattice
// points counter-clockwise seen from above, which together cover the kept
// cells exactly, without a point of one lying inside a side of another.
// Each triangle becomes a facet of the top, each of its sides that runs
// along the edge of the kept cells a wall straight down to the bottom, and
// finish() lays the flat bottom under them, all facing outwards. Where the
// field has colours, a top triangle takes that of the cell under its
// centroid and a wall that of the top triangle it hangs from; the bottom
// has none.
//
// The bottom is made strip by strip, a strip being a row of cells: each run
// of kept cells in it is a rectangle whose two long sides hold the points
// its walls end at and the ends of the runs beside it, joined by a zigzag.
// A wall down a left or right edge therefore meets the bottom at every row
// it spans, one a long side of a top triangle may span many.
class SolidAssembler {
public:
    SolidAssembler(const HeightField& field, const MillimetreFrame& frame, MeshSink& out);

    void topTriangle(LatticePoint a, LatticePoint b, LatticePoint c);
    void finish();

private:
    Point3f topPoint(LatticePoint p) const;
    Point3f bottomPoint(int32_t row, int32_t column) const;
    void wallIfOnEdge(LatticePoint from, LatticePoint to, const MeshColour* colour);
    std::vector<int32_t> bottomChain(int32_t line) const;
    void bottomStrip(int32_t row, const std::vector<int32_t>& front, const std::vector<int32_t>& back);

    const HeightField& field_;
    const MillimetreFrame& frame_;
    MeshSink& out_;
    // For each lattice row, the columns where a wall along that row ends.
    std::vector<std::vector<int32_t>> wallEnds_;
};
