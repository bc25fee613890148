/*
 * Fills one band of rows in the shared vertex arrays: positions, colours and the bounds of the
 * runs of cells. It works down the band with two rows of points at a time, since a row of cells
 * needs the points on both its sides for its bounds. A band stores only points that no other band
 * stores, so bands over different rows can be filled at once without a lock.
 */
#include "render/cell_band.h"

#include <algorithm>

#include "render/cell_geometry.h"
#include "render/cell_layout.h"
#include "render/height_colours.h"

namespace {

class BandFiller {
public:
    BandFiller(const CellSource& source, CellArrays& arrays)
        : source_(source), heights_(heightSource(source)), colours_(source), arrays_(arrays) {}

    void fill(int32_t firstRow, int32_t endRow) const {
        // The band's last row of far corners is the next band's first row of
        // points, which that band stores.
        FloatArray scratch(3 * static_cast<size_t>(arrays_.pointsPerRow));
        fillPointRow(firstRow, positionsOf(firstRow), coloursOf(firstRow));
        for (int32_t row = firstRow; row < endRow; ++row) {
            const int32_t next = row + 1;
            // Of 10 rows split at 5, the first band stores point rows 0 to 4 and works out row 5
            // in scratch, while the second stores 5 to 10, the last because next equals rows.
            const bool stored = next < endRow || next == arrays_.rows;
            float* far = stored ? positionsOf(next) : scratch.data();
            fillPointRow(next, far, stored ? coloursOf(next) : nullptr);
            fillRuns(row, positionsOf(row), far);
        }
    }

private:
    float* positionsOf(int32_t row) const { return &arrays_.positions[3 * arrays_.firstPointOf(row)]; }
    float* coloursOf(int32_t row) const { return &arrays_.colours[3 * arrays_.firstPointOf(row)]; }

    void fillPointRow(int32_t row, float* positions, float* colours) const {
        const int32_t s = source_.step;
        // The first row of points is no cell's corner B; any colour will do.
        const int32_t cellRow = std::max(row - 1, 0) * s;
        // A scratch row serves only for bounds, so it skips the shades. With a step of 4, point
        // row 3 lies at grid row 12 but takes its colour from grid row 8.
        const std::vector<double> shades =
            colours ? rowShades(source_, heights_, cellRow, arrays_.columns + 1) : std::vector<double>{};
        for (int32_t column = 0; column <= arrays_.columns; ++column) {
            const glm::dvec3 p = pointPosition(source_, heights_, row * s, column * s);
            float* position = positions + 3 * column;
            position[0] = static_cast<float>(p.x);
            position[1] = static_cast<float>(p.y);
            position[2] = static_cast<float>(p.z);
            if (!colours) continue;
            const CellColour colour =
                cellColour(colours_.cellSample(cellRow, column * s), shades[static_cast<size_t>(column)]);
            float* c = colours + 3 * column;
            c[0] = colour.r;
            c[1] = colour.g;
            c[2] = colour.b;
        }
        const size_t used = 3 * static_cast<size_t>(arrays_.columns + 1);
        const size_t stored = 3 * static_cast<size_t>(arrays_.pointsPerRow);
        // With 5 columns and 8 points a row, values 18 to 23 are cleared, so the padding does not
        // depend on what the memory held before.
        std::fill(positions + used, positions + stored, 0.0f);
        if (colours) std::fill(colours + used, colours + stored, 0.0f);
    }

    // The row's runs, where its layout counted them, with their bounds.
    void fillRuns(int32_t row, const float* near, const float* far) const {
        const auto r = static_cast<size_t>(row);
        // forEachRun has to give just the runs the layout counted for this row: one more would
        // write into the next row's entries, which another band may be filling.
        CellRun* run = &arrays_.runs[arrays_.rowRuns[r]];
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
    CellArrays& arrays_;
};

}  // namespace

void fillBand(const CellSource& source, CellArrays& arrays, int32_t firstRow, int32_t endRow) {
    BandFiller(source, arrays).fill(firstRow, endRow);
}
