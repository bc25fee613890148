/*
 * Scans each drawn row for stretches of neighbouring cells whose corners all have heights, and
 * drops the whole result if no cell was missing.
 */
#include "render/cell_runs.h"

#include "render/cell_geometry.h"

CellRuns cellRunsOf(const ReliefView& view, const FrameWalk& walk) {
    CellRuns runs;
    const PixelGrid& heights = heightSource(view);
    if (heights.fineHeights.empty() || walk.drawnRows == 0) return runs;
    const int32_t s = view.step;
    bool gaps = false;
    runs.rowStart.reserve(static_cast<size_t>(walk.drawnRows) + 1);
    for (int32_t row = 0; row < walk.drawnRows; ++row) {
        runs.rowStart.push_back(runs.runs.size());
        CellRun run;
        // One step past the last column, where drawn is false, closes a run reaching the row's
        // end: five cells with cell 2 missing give 0 to 2 and 3 to 5.
        for (int32_t column = 0; column <= walk.drawnColumns; ++column) {
            const bool drawn = column < walk.drawnColumns && cellHasHeights(heights, row * s, column * s, s);
            if (drawn) {
                if (run.end == run.first) run.first = column;
                run.end = column + 1;
                continue;
            }
            gaps = gaps || column < walk.drawnColumns;
            if (run.end > run.first) runs.runs.push_back(run);
            run = CellRun{};
        }
    }
    runs.rowStart.push_back(runs.runs.size());
    if (!gaps) runs = CellRuns{};
    return runs;
}
