#include "render/cell_slice.h"

#include <algorithm>

#include "render/cell_geometry.h"
#include "render/cell_layout.h"
#include "render/height_colours.h"

namespace {

// The positions of a row of points in double, as shading takes them.
using RowPoints = std::vector<glm::dvec3>;

class SliceFiller {
public:
    SliceFiller(const CellSource& source, CellArrays& arrays)
        : source_(source),
          heights_(heightSource(source)),
          colours_(source),
          rig_(rigOf(source.light)),
          arrays_(arrays) {}

    void fill(int32_t firstRow, int32_t endRow, const std::atomic<bool>* stop) const {
        // The slice's last row of far corners is the next slice's first row of
        // points, which that slice stores.
        FloatArray scratch(3 * static_cast<size_t>(arrays_.pointsPerRow));
        std::vector<double> shades(static_cast<size_t>(arrays_.columns) + 1);
        RowPoints near;
        RowPoints far;
        fillPointRow(firstRow, positionsOf(firstRow), coloursOf(firstRow), nullptr, near, shades);
        for (int32_t row = firstRow; row < endRow && !(stop && stop->load(std::memory_order_relaxed)); ++row) {
            const int32_t next = row + 1;
            const bool stored = next < endRow || next == arrays_.rows;
            float* farPositions = stored ? positionsOf(next) : scratch.data();
            fillPointRow(next, farPositions, stored ? coloursOf(next) : nullptr, &near, far, shades);
            fillRuns(row, positionsOf(row), farPositions);
            std::swap(near, far);
        }
    }

private:
    float* positionsOf(int32_t row) const { return &arrays_.positions[3 * arrays_.firstPointOf(row)]; }
    float* coloursOf(int32_t row) const { return &arrays_.colours[3 * arrays_.firstPointOf(row)]; }

    // A shaded row keeps its points in double in points, for the cells
    // between it and the next row to be shaded from; below holds those of
    // the row before, when there is one.
    void fillPointRow(int32_t row, float* positions, float* colours, const RowPoints* below, RowPoints& points,
                      std::vector<double>& shades) const {
        const int32_t s = source_.step;
        // The first row of points is no cell's corner B; any colour will do.
        const int32_t cellRow = std::max(row - 1, 0) * s;
        const int32_t count = arrays_.columns + 1;
        const int32_t shadedCells = colours ? shadedCellsOf(source_, heights_, cellRow, count) : 0;
        points.clear();
        if (shadedCells > 0) {
            // The heights can reach a point past the drawn columns, which the
            // last cell's shade takes.
            points.resize(static_cast<size_t>(std::max(count, shadedCells + 1)));
            for (size_t k = 0; k < points.size(); ++k)
                points[k] = pointPosition(source_, heights_, row * s, static_cast<int32_t>(k) * s);
            if (below && below->size() == points.size()) {
                std::fill(shades.begin(), shades.end(), 1.0);
                const DaylightRow daylight{source_.daylightField, lightCount(source_.light), cellRow, s};
                shadeCells(below->data(), points.data(), shadedCells, rig_, shades.data(),
                           source_.daylightField ? &daylight : nullptr);
            } else {
                shades = rowShades(source_, heights_, cellRow, count);
            }
        }
        for (int32_t column = 0; column <= arrays_.columns; ++column) {
            const glm::dvec3 p = shadedCells > 0 ? points[static_cast<size_t>(column)]
                                                 : pointPosition(source_, heights_, row * s, column * s);
            float* position = positions + 3 * column;
            position[0] = static_cast<float>(p.x);
            position[1] = static_cast<float>(p.y);
            position[2] = static_cast<float>(p.z);
            if (!colours) continue;
            const CellColour colour = cellColour(colours_.cellSample(cellRow, column * s),
                                                 shadedCells > 0 ? shades[static_cast<size_t>(column)] : 1.0);
            float* c = colours + 3 * column;
            c[0] = colour.r;
            c[1] = colour.g;
            c[2] = colour.b;
        }
        const size_t used = 3 * static_cast<size_t>(arrays_.columns + 1);
        const size_t stored = 3 * static_cast<size_t>(arrays_.pointsPerRow);
        std::fill(positions + used, positions + stored, 0.0f);
        if (colours) std::fill(colours + used, colours + stored, 0.0f);
    }

    // The row's runs, where its layout counted them, with their bounds.
    void fillRuns(int32_t row, const float* near, const float* far) const {
        const auto r = static_cast<size_t>(row);
        // A raster with no drawable cell has no runs at all: no element to
        // take the address of.
        CellRun* run = arrays_.runs.data() + arrays_.rowRuns[r];
        Bounds& rowBounds = arrays_.rowBounds[r];
        rowBounds = Bounds{};
        forEachRun(source_, heights_, row * source_.step, arrays_.columns, [&](int32_t first, int32_t end) {
            run->firstCell = first;
            run->endCell = end;
            run->bounds = Bounds{};
            // A run's cells have corners from its first column to its end.
            for (int32_t column = first; column <= end; ++column) {
                run->bounds.include(near + 3 * column);
                run->bounds.include(far + 3 * column);
            }
            rowBounds.include(run->bounds);
            ++run;
        });
    }

    const CellSource& source_;
    const PixelGrid& heights_;
    const HeightColours colours_;
    const LightRig rig_;
    CellArrays& arrays_;
};

}  // namespace

void fillSlice(const CellSource& source, CellArrays& arrays, int32_t firstRow, int32_t endRow,
               const std::atomic<bool>* stop) {
    SliceFiller(source, arrays).fill(firstRow, endRow, stop);
}
