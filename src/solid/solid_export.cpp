#include "solid/solid_export.h"

#include <algorithm>
#include <utility>

#include "grid/cell_corners.h"
#include "solid/corner_touches.h"
#include "solid/line_emboss.h"
#include "solid/simplified_top.h"
#include "solid/solid_assembly.h"
#include "solid/stl_writer.h"

namespace {

// A few float roundings of the model's largest coordinate, slopes included:
// what writing the points as floats may move the top by.
constexpr double kFloatRoundingPerMm = 4e-6;

void everyCell(const HeightField& field, const TopTriangleTaker& take) {
    for (int32_t r = 0; r < field.cellRows(); ++r)
        for (int32_t c = 0; c < field.cellColumns(); ++c) {
            if (!field.cellKept(r, c)) continue;
            for (size_t k = 0; k < kFilledCellCorners.size(); k += 3) {
                LatticePoint p[3];
                for (size_t n = 0; n < 3; ++n) {
                    const CornerOffset offset = offsetOf(kFilledCellCorners[k + n]);
                    p[n] = {r + offset.rows, c + offset.columns};
                }
                // Counter-clockwise from above, whichever way the viewer
                // sends them.
                const int64_t turn = int64_t{p[1].column - p[0].column} * (p[2].row - p[0].row) -
                                     int64_t{p[1].row - p[0].row} * (p[2].column - p[0].column);
                if (turn < 0) std::swap(p[1], p[2]);
                take(p[0], p[1], p[2]);
            }
        }
}

// Passes triangles on, keeping the highest point among them: a simplified
// top need not keep the relief's highest point.
class HighestPoint : public MeshSink {
public:
    explicit HighestPoint(MeshSink& out) : out_(out) {}
    void triangle(const Point3f& a, const Point3f& b, const Point3f& c, const MeshColour* colour) override {
        highest_ = std::max({highest_, a.z, b.z, c.z});
        out_.triangle(a, b, c, colour);
    }
    float highest() const { return highest_; }

private:
    MeshSink& out_;
    float highest_ = 0;
};

}  // namespace

bool planSolid(HeightField&& field, const SolidOptions& options, SolidPlan& plan) {
    plan.field = std::move(field);
    plan.options = options;
    leaveOutCornerTouches(plan.field);
    if (!millimetreFrameOf(plan.field, options, plan.frame)) return false;
    if (options.embossMm <= 0 || plan.field.embossedLines.empty()) return true;
    // The frame's scale follows the cells kept alone; its heights follow the
    // raised lines.
    embossLines(plan.field, plan.frame, options.embossMm);
    return millimetreFrameOf(plan.field, options, plan.frame);
}

void eachTopTriangle(const SolidPlan& plan, const TopTriangleTaker& take, const std::atomic<bool>* stop) {
    const MillimetreFrame& frame = plan.frame;
    const double largest = std::max({frame.widthMm(), frame.depthMm(), frame.heightMm()});
    const double maxError = plan.options.maxErrorMm - kFloatRoundingPerMm * largest;
    if (plan.options.maxErrorMm > 0 && maxError > 0) {
        for (const TopTriangle& t : simplifiedTop(plan.field, maxError / frame.mmPerUnit, plan.largestTile, stop))
            take(t.a, t.b, t.c);
    } else {
        everyCell(plan.field, take);
    }
}

void assembleSolid(const SolidPlan& plan, MeshSink& out, const std::atomic<bool>* stop) {
    SolidAssembler solid(plan.field, plan.frame, out);
    eachTopTriangle(
        plan, [&](LatticePoint a, LatticePoint b, LatticePoint c) { solid.topTriangle(a, b, c); }, stop);
    solid.finish();
}

bool writeSolidStl(const SolidPlan& plan, std::FILE* file, SolidFigures& figures, std::string& reason,
                   const std::atomic<bool>* stop) {
    StlWriter out(file, stop);
    HighestPoint measured(out);
    // A stop meanwhile leaves part of a top, which the writer then refuses
    // to finish.
    assembleSolid(plan, measured, stop);
    if (!out.finish(reason)) return false;
    const MillimetreFrame& frame = plan.frame;
    // Every cell's two triangles reach the relief's highest point; a
    // simplified top says how high the file itself stands.
    const double height = plan.options.maxErrorMm > 0 ? double{measured.highest()} : frame.heightMm();
    figures = {out.facets(), frame.widthMm(), frame.depthMm(), height};
    return true;
}
