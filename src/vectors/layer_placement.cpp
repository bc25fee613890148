/*
 * Carries lines and places from map positions to grid units and cuts them to the grid's extent.
 * The geotransform is inverted once, each point goes through that inverse, and places outside the
 * box are dropped. Lines are clipped segment by segment, and the surviving stretches are handed to
 * a small builder that joins neighbouring ones and closes a line wherever the path leaves the box.
 * A transform without an inverse gives no place or an empty layer.
 */
#include "vectors/layer_placement.h"

#include <cmath>

namespace {

// The inverse of a geotransform, in the same layout: map position to
// pixel edges.
std::optional<std::array<double, 6>> inverseOf(const std::array<double, 6>& t) {
    // The determinant of the 2 x 2 part; at zero the pixels collapse onto a line and no inverse
    // exists.
    const double det = t[1] * t[5] - t[2] * t[4];
    if (det == 0 || !std::isfinite(det)) return std::nullopt;
    const double a = t[5] / det, b = -t[2] / det, d = -t[4] / det, e = t[1] / det;
    return std::array<double, 6>{-a * t[0] - b * t[3], a, b, -d * t[0] - e * t[3], d, e};
}

// Half a pixel leads from edges to centres, and the row is flipped to count from the bottom. With
// 10 rows, the centre of the top pixel row, 0.5, becomes 9, and that of the bottom one, 9.5,
// becomes 0.
LayerPoint onGrid(const std::array<double, 6>& inverse, int32_t rows, double x, double y) {
    const double column = inverse[0] + inverse[1] * x + inverse[2] * y;
    const double row = inverse[3] + inverse[4] * x + inverse[5] * y;
    return {column - 0.5, rows - 0.5 - row};
}

struct Box {
    double right;
    double top;
    bool holds(const LayerPoint& p) const { return p.x >= 0 && p.y >= 0 && p.x <= right && p.y <= top; }
};

// The part of segment a-b inside the box, as the parameters along it where
// it enters and leaves (Liang-Barsky); false when none of it is inside.
bool clipSegment(const LayerPoint& a, const LayerPoint& b, const Box& box, double& enter, double& leave) {
    enter = 0;
    leave = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x, box.right - a.x, a.y, box.top - a.y};
    for (int k = 0; k < 4; ++k) {
        // The segment runs parallel to this side: it is either wholly beyond it or not limited by
        // it, and dividing would fail.
        if (p[k] == 0) {
            if (q[k] < 0) return false;
            continue;
        }
        // With right = 9, a level segment from x = 5 to x = 13 has p = 8 and q = 4 here, so it
        // leaves at 0.5, which is x = 9.
        const double t = q[k] / p[k];
        if (p[k] < 0)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
        if (enter > leave) return false;
    }
    return true;
}

LayerPoint along(const LayerPoint& a, const LayerPoint& b, double t) {
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
}

// Builds the cut lines of a layer one point at a time.
class CutLines {
public:
    CutLines(VectorLayer& out) : out_(out) {}

    void add(const LayerPoint& p) {
        if (open_ == 0) lineStart_ = out_.points.size();
        out_.points.push_back(p);
        ++open_;
    }
    // A line needs two points, so a lone one is taken back out of the layer.
    void end() {
        if (open_ == 0) return;
        if (open_ >= 2)
            out_.lineEnds.push_back(static_cast<uint32_t>(out_.points.size()));
        else
            out_.points.resize(lineStart_);
        open_ = 0;
    }

private:
    VectorLayer& out_;
    size_t lineStart_ = 0;
    size_t open_ = 0;
};

}  // namespace

std::optional<LayerPoint> gridPlaceOf(const std::array<double, 6>& transform, int32_t rows, double x, double y) {
    const std::optional<std::array<double, 6>> inverse = inverseOf(transform);
    if (!inverse) return std::nullopt;
    return onGrid(*inverse, rows, x, y);
}

VectorLayer placeOnGrid(const VectorLayer& mapLayer, const std::array<double, 6>& transform, int32_t width,
                        int32_t height) {
    VectorLayer placed;
    const std::optional<std::array<double, 6>> inverse = inverseOf(transform);
    if (!inverse || width < 1 || height < 1) return placed;
    const Box box{width - 1.0, height - 1.0};
    for (const LayerPlace& place : mapLayer.places) {
        const LayerPoint at = onGrid(*inverse, height, place.at.x, place.at.y);
        if (box.holds(at)) placed.places.push_back({at, place.name});
    }
    CutLines cut(placed);
    for (size_t k = 0; k < mapLayer.lines(); ++k) {
        const size_t end = mapLayer.lineEnds[k];
        // Read before the loop, so each line must have at least one point.
        LayerPoint a = onGrid(*inverse, height, mapLayer.points[mapLayer.lineBegin(k)].x,
                              mapLayer.points[mapLayer.lineBegin(k)].y);
        bool inside = false;
        for (size_t n = mapLayer.lineBegin(k) + 1; n < end; ++n) {
            const LayerPoint b = onGrid(*inverse, height, mapLayer.points[n].x, mapLayer.points[n].y);
            double enter = 0, leave = 0;
            if (clipSegment(a, b, box, enter, leave)) {
                // A segment that carries on from the last one starts at a point already added, so
                // only a fresh entry begins a new line.
                if (!inside || enter > 0) {
                    cut.end();
                    cut.add(along(a, b, enter));
                }
                cut.add(along(a, b, leave));
                // The exact comparison holds because leave starts at 1 and is only ever lowered: 1
                // means that b itself is inside.
                inside = leave == 1;
            } else {
                inside = false;
            }
            if (!inside) cut.end();
            a = b;
        }
        cut.end();
    }
    return placed;
}
