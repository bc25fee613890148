/*
 * Plans a solid from the view's relief and words the line that reports a written one. An empty
 * field is refused before planning, so having no cells and having no cell with heights get
 * different reasons.
 */
#include "app/workers/relief_solid.h"

#include <cstdio>

#include "app/workers/relief_field.h"

bool planReliefSolid(const ReliefView& view, const SolidOptions& options, SolidPlan& plan, std::string& reason) {
    HeightField field = reliefField(view);
    if (field.cellRows() == 0) {
        // Heights over a divisor of 0 are drawn nowhere, as in the window.
        reason = view.heightDivisor == 0 ? "no cells to print: at a height divisor of 0 the relief is infinitely high"
                                         : "no cells to print: the relief needs 2 x 2 points at its step";
        return false;
    }
    if (!planSolid(std::move(field), options, plan)) {
        reason = "no cell with heights to print";
        return false;
    }
    return true;
}

std::string solidWrittenLine(const std::string& path, const SolidFigures& figures) {
    // Holds only the figures; the path is joined on afterwards as a string, so a long one is not
    // cut short.
    char size[96];
    std::snprintf(size, sizeof size, ": %llu triangles, %.2f x %.2f x %.2f mm\n",
                  static_cast<unsigned long long>(figures.triangles), figures.widthMm, figures.depthMm, figures.heightMm);
    return "reliefscope: wrote " + path + size;
}
