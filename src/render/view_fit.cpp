#include "render/view_fit.h"

#include <algorithm>
#include <cmath>
#include <new>

#include <vector>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/component_wise.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "grid/height_range.h"
#include "grid/usable_cores.h"
#include "render/map_view.h"

namespace {

// The range of the heights the view draws: as read with their levels,
// where they have them, or read now.
HeightRange heightRangeOfView(const ReliefView& view) {
    const GridPyramid* levels = view.heightGrid ? view.heightPyramid : view.primaryPyramid;
    if (levels && levels->heightsKnown) return levels->heights;
    try {
        return heightRangeOf(heightSource(view), usableCores());
    } catch (const std::bad_alloc&) {
        return heightRangeOf(heightSource(view), 1);
    }
}

}  // namespace

void fitView(ReliefView& view, const glm::dmat3& orientation) {
    const PixelGrid& grid = *view.primaryGrid;
    if (grid.width == 0 || grid.height == 0) return;
    const glm::dmat3 seen = drawsAsMap(view.mode) ? seenInMapView(orientation) : orientation;
    // Points stand at (q - centre) / cellsPerUnit with q = (column,
    // row rowSpacing, (255 - H) / heightDivisor); z has no centre of its own.
    const HeightRange heights = heightRangeOfView(view);
    const bool flat = view.heightDivisor == 0;
    const double zs[2] = {flat ? 0 : (255 - heights.low) / view.heightDivisor,
                          flat ? 0 : (255 - heights.high) / view.heightDivisor};
    std::vector<glm::dvec3> corners;
    for (double column : {0.0, grid.width - 1.0})
        for (double row : {0.0, grid.height - 1.0})
            for (double z : zs) corners.push_back(seen * glm::dvec3(column, row * view.rowSpacing, z));
    glm::dvec2 lo(INFINITY), hi(-INFINITY);
    for (const glm::dvec3& corner : corners) {
        lo = glm::min(lo, glm::dvec2(corner));
        hi = glm::max(hi, glm::dvec2(corner));
    }
    // The centre moves the screen by the matrix's x and y columns, which
    // seen on the screen's x and y set it; seen edge on they cannot.
    const glm::dvec2 middle = (lo + hi) * 0.5;
    const glm::dvec2 ax(seen[0]), ay(seen[1]);
    const double det = ax.x * ay.y - ay.x * ax.y;
    glm::dvec2 centre((grid.width - 1) * 0.5, (grid.height - 1) * 0.5 * view.rowSpacing);
    if (std::abs(det) > 1e-9)
        centre = {(middle.x * ay.y - ay.x * middle.y) / det, (ax.x * middle.y - middle.x * ax.y) / det};
    // The whole box must stay inside the visible volume, depth included.
    const glm::dvec3 shift = seen * glm::dvec3(centre, 0);
    double reach = 0;
    for (const glm::dvec3& corner : corners) reach = std::max(reach, glm::compMax(glm::abs(corner - shift)));
    view.centerX = centre.x;
    view.centerY = centre.y / view.rowSpacing;
    if (reach > 0) view.cellsPerUnit = reach / (1 - kFitMargin);
}
