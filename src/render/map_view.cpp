/*
 * Chooses how coarsely the map view draws and rewrites the view to match. mapLevels bounds the
 * search in detailLevel, whose result goes to levelView. A k above 0 must stay below mapLevels,
 * since levelView dereferences the pyramids unchecked.
 */
#include "render/map_view.h"

#include <algorithm>
#include <cmath>

#include "render/daylight_field.h"
#include "render/orientation.h"

glm::dmat3 seenInMapView(const glm::dmat3& orientation) {
    glm::dmat3 squeeze(1.0);
    squeeze[2][2] = kMapDepthScale;
    // Multiplying on the left squeezes depth after the turn, so x and y on screen keep their size.
    return squeeze * orientation;
}

glm::dmat3 mapFrameTurn(const ReliefView& view) {
    return rowTurn(kMapSpinPerFrame * view.spinX, kMapSpinPerFrame * view.spinY, kMapSpinPerFrame * view.spinZ);
}

int32_t mapLevels(const ReliefView& view) {
    if (!view.primaryPyramid || (view.heightGrid && !view.heightPyramid)) return 1;
    const int32_t primary = view.primaryPyramid->levels();
    return view.heightGrid ? std::min(primary, view.heightPyramid->levels()) : primary;
}

size_t pyramidBytes(const ReliefView& view) {
    const bool ownHeights = view.heightGrid && view.heightGrid != view.primaryGrid;
    return (view.primaryPyramid ? view.primaryPyramid->bytes() : 0) +
           (ownHeights && view.heightPyramid ? view.heightPyramid->bytes() : 0);
}

int32_t detailLevel(double cellsPerUnit, const glm::dmat3& seen, int width, int height, int32_t levels,
                    double rowSpacing) {
    const double halfWidth = width * 0.5, halfHeight = height * 0.5;
    const double across = rowSpacing * (seen[0].x * halfWidth * seen[1].y * halfHeight -
                                        seen[0].y * halfHeight * seen[1].x * halfWidth);
    const double side = std::sqrt(std::abs(across)) / std::abs(cellsPerUnit);
    if (std::isnan(side)) return 0;
    // Each level doubles the side: 0.3 pixels becomes 0.6, then 1.2, which stops at level 2. A
    // relief seen edge on has side 0 and runs to the coarsest.
    int32_t k = 0;
    while (k + 1 < levels && side * std::ldexp(1.0, k) < 1) ++k;
    return k;
}

ReliefView levelView(const ReliefView& view, int32_t k) {
    ReliefView level = view;
    level.primaryPyramid = level.heightPyramid = nullptr;
    if (k == 0) return level;
    const double f = std::ldexp(1.0, k);
    level.primaryGrid = &view.primaryPyramid->level(*view.primaryGrid, k);
    if (view.heightGrid) level.heightGrid = &view.heightPyramid->level(*view.heightGrid, k);
    // Point j of level k stands for samples f j up to f (j + 1) - 1 below.
    const double middle = (f - 1) / 2;
    // At level 2, f is 4 and middle 1.5, so centre 101.5 becomes 25, the point for samples 100 to
    // 103.
    level.centerX = (view.centerX - middle) / f;
    level.centerY = (view.centerY - middle) / f;
    level.cellsPerUnit = view.cellsPerUnit / f;
    // Cancels the division of cellsPerUnit by f, as drawn depth divides by the product of both.
    level.heightDivisor = view.heightDivisor * f;
    const auto fine = static_cast<int32_t>(f);
    // Heights without a ground size measure the sky's radius in their own
    // points, which a level makes larger.
    if (!standsOnGround(heightSource(view))) level.daylight.skyRadius /= f;
    // Rounds up: step 5 with f 4 gives (5 + 3) / 4 = 2. The 64-bit sum cannot overflow.
    level.step = static_cast<int32_t>(std::max<int64_t>(1, (int64_t{view.step} + fine - 1) / fine));
    return level;
}
