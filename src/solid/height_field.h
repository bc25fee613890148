#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "solid/mesh_sink.h"

// A place on the lattice: a column and a row of points, with fractions.
struct LatticeSpot {
    double column = 0;
    double row = 0;
};

// The relief a solid is made from: points on a lattice, columns to the
// right, spacing apart, and rows towards the back, rowSpacing apart (row 0
// is the front edge, as the bottom row of a picture is), each with a
// height, upwards positive, in the same unit as the spacings. The cell between
// points (r, c) and (r + 1, c + 1) belongs to the relief where it is kept;
// the heights of points that no kept cell touches are never read.
struct HeightField {
    int32_t columns = 0;
    int32_t rows = 0;
    double spacing = 1;
    double rowSpacing = 1;
    std::vector<float> heights;       // rows x columns
    std::vector<uint8_t> keptCells;   // (rows - 1) x (columns - 1), 1 where kept
    // The colour each cell is painted, as keptCells is laid out; empty for
    // a field without colours.
    std::vector<MeshColour> cellColours;
    // Lines to print raised on the top (solid/line_emboss.h), through
    // places on the lattice.
    std::vector<std::vector<LatticeSpot>> embossedLines;

    size_t pointIndex(int32_t row, int32_t column) const {
        return static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(column);
    }
    float heightAt(int32_t row, int32_t column) const { return heights[pointIndex(row, column)]; }
    int32_t cellColumns() const { return columns > 1 ? columns - 1 : 0; }
    int32_t cellRows() const { return rows > 1 ? rows - 1 : 0; }
    // False for cells outside the lattice, so that callers may ask past its
    // edges.
    bool cellKept(int32_t row, int32_t column) const {
        if (row < 0 || column < 0 || row >= cellRows() || column >= cellColumns()) return false;
        return keptCells[cellIndex(row, column)] != 0;
    }
    size_t cellIndex(int32_t row, int32_t column) const {
        return static_cast<size_t>(row) * static_cast<size_t>(cellColumns()) + static_cast<size_t>(column);
    }
    // The colour of a cell of the lattice, or nullptr without colours.
    const MeshColour* cellColour(int32_t row, int32_t column) const {
        return cellColours.empty() ? nullptr : &cellColours[cellIndex(row, column)];
    }
};
