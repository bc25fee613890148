/*
 * Samples the view's relief into a height field for a solid, using the cell counts of a frame walk
 * and the drawing's own point positions. Points, kept cells and layer lines are all indexed in
 * steps, not in grid cells.
 */
#include "app/workers/relief_field.h"

#include "render/cell_geometry.h"
#include "render/frame_walk.h"

HeightField reliefField(const ReliefView& view) {
    HeightField field;
    const FrameWalk walk = frameWalkOf(view);
    if (walk.drawnRows <= 0 || walk.drawnColumns <= 0) return field;
    ReliefView units = view;
    // The default scale replaces the view's zoom, so zooming leaves the solid's proportions alone.
    units.cellsPerUnit = ReliefView{}.cellsPerUnit;
    const PixelGrid& heights = heightSource(view);
    const int32_t s = view.step;
    // Cells lie between points: 10 drawn columns need 11 points.
    field.columns = walk.drawnColumns + 1;
    field.rows = walk.drawnRows + 1;
    // Measured between two neighbouring points, so it is in the same units as the heights.
    field.spacing = pointPosition(units, heights, 0, s).x - pointPosition(units, heights, 0, 0).x;
    field.rowSpacing = field.spacing * view.rowSpacing;
    field.heights.resize(static_cast<size_t>(field.columns) * static_cast<size_t>(field.rows));
    // Up is towards the viewer, where white stands: the drawing units' -z.
    for (int32_t r = 0; r < field.rows; ++r)
        for (int32_t c = 0; c < field.columns; ++c)
            field.heights[field.pointIndex(r, c)] = static_cast<float>(-pointPosition(units, heights, r * s, c * s).z);
    field.keptCells.resize(static_cast<size_t>(walk.drawnColumns) * static_cast<size_t>(walk.drawnRows));
    for (int32_t r = 0; r < walk.drawnRows; ++r)
        for (int32_t c = 0; c < walk.drawnColumns; ++c)
            field.keptCells[static_cast<size_t>(r) * static_cast<size_t>(walk.drawnColumns) + static_cast<size_t>(c)] =
                cellHasHeights(heights, r * s, c * s, s) ? 1 : 0;
    if (view.layers && view.layersShown)
        for (const VectorLayer& layer : *view.layers)
            for (size_t k = 0; k < layer.lines(); ++k) {
                // Grid coordinates are divided by the step to match the field: at step 4, x 10
                // becomes 2.5.
                std::vector<LatticeSpot>& line = field.embossedLines.emplace_back();
                for (size_t n = layer.lineBegin(k); n < layer.lineEnds[k]; ++n)
                    line.push_back({layer.points[n].x / s, layer.points[n].y / s});
            }
    return field;
}
