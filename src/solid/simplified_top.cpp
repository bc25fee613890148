#include "solid/simplified_top.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

constexpr float kForced = std::numeric_limits<float>::infinity();

enum Content : uint8_t { kNone = 0, kKept = 1, kMixed = 3 };

// A triangle of the network: right-angled at c, its longest side from a to b.
struct Triangle {
    LatticePoint a, b, c;
    LatticePoint middle() const { return {(a.row + b.row) / 2, (a.column + b.column) / 2}; }
    // Each half has its right angle at the middle of the longest side.
    Triangle firstHalf() const { return {c, a, middle()}; }
    Triangle secondHalf() const { return {b, c, middle()}; }
    // The smallest triangles, half a cell each, have a cell's diagonal as
    // their longest side.
    bool isHalfCell() const { return std::abs(a.row - b.row) == 1 && std::abs(a.column - b.column) == 1; }
    int32_t lowestRow() const { return std::min({a.row, b.row, c.row}); }
    int32_t lowestColumn() const { return std::min({a.column, b.column, c.column}); }
};

int64_t cross(LatticePoint o, LatticePoint p, LatticePoint q) {
    return int64_t{p.column - o.column} * (q.row - o.row) - int64_t{p.row - o.row} * (q.column - o.column);
}

int64_t floorDivide(int64_t n, int64_t d) {
    const int64_t q = n / d;
    return (n % d != 0 && ((n < 0) != (d < 0))) ? q - 1 : q;
}

int64_t ceilDivide(int64_t n, int64_t d) { return -floorDivide(-n, d); }

// The network over one square tile of the lattice, side x side cells from
// the point (row0, column0). Points are the lattice's own throughout.
class Network {
public:
    Network(const HeightField& field, double maxError, int32_t side, std::vector<float>& error)
        : field_(field), maxError_(maxError), side_(side), error_(error) {}

    void build(int32_t row0, int32_t column0, std::vector<TopTriangle>& top) {
        row0_ = row0;
        column0_ = column0;
        error_.assign(static_cast<size_t>(side_ + 1) * static_cast<size_t>(side_ + 1), 0);
        for (const Triangle& root : roots()) measure(root);
        forceSharedTileEdges();
        spreadToAncestors();
        for (const Triangle& root : roots()) collect(root, top);
    }

private:
    std::array<Triangle, 2> roots() const {
        const LatticePoint origin{row0_, column0_}, right{row0_, column0_ + side_},
            far{row0_ + side_, column0_ + side_}, left{row0_ + side_, column0_};
        return {Triangle{origin, far, right}, Triangle{far, origin, left}};
    }

    // Within the tile, counted from its corner.
    float& localError(int32_t r, int32_t c) {
        return error_[static_cast<size_t>(r) * static_cast<size_t>(side_ + 1) + static_cast<size_t>(c)];
    }
    float& errorAt(LatticePoint p) { return localError(p.row - row0_, p.column - column0_); }

    bool outsideField(const Triangle& t) const {
        return t.lowestRow() >= field_.cellRows() || t.lowestColumn() >= field_.cellColumns();
    }

    // What the triangle holds; every triangle that holds more than half a
    // cell records at its longest side's middle how far the lattice strays
    // from it, or kForced where it holds kept and left-out cells together.
    Content measure(const Triangle& t) {
        if (outsideField(t)) return kNone;
        if (t.isHalfCell()) return field_.cellKept(t.lowestRow(), t.lowestColumn()) ? kKept : kNone;
        const Content first = measure(t.firstHalf()), second = measure(t.secondHalf());
        const Content content = first == second ? first : kMixed;
        float& error = errorAt(t.middle());
        if (content == kMixed)
            error = kForced;
        else if (content == kKept)
            error = std::max(error, strayOf(t));
        return content;
    }

    // The largest vertical distance of a lattice point inside t from the
    // plane through its corners; once over maxError, any value over it.
    float strayOf(const Triangle& t) const {
        LatticePoint p[3] = {t.a, t.b, t.c};
        if (cross(p[0], p[1], p[2]) < 0) std::swap(p[1], p[2]);
        const double h0 = field_.heightAt(p[0].row, p[0].column);
        const double du = field_.heightAt(p[1].row, p[1].column) - h0;
        const double dv = field_.heightAt(p[2].row, p[2].column) - h0;
        const double ux = p[1].column - p[0].column, uy = p[1].row - p[0].row;
        const double vx = p[2].column - p[0].column, vy = p[2].row - p[0].row;
        const double det = ux * vy - uy * vx;
        const double slopeX = (du * vy - dv * uy) / det, slopeY = (dv * ux - du * vx) / det;
        const int32_t top = std::max({p[0].row, p[1].row, p[2].row});
        double stray = 0;
        for (int32_t y = t.lowestRow(); y <= top; ++y) {
            int64_t from = t.lowestColumn(), to = std::max({p[0].column, p[1].column, p[2].column});
            for (int k = 0; k < 3; ++k) {
                const LatticePoint s = p[k], e = p[(k + 1) % 3];
                const int64_t ex = e.column - s.column, ey = e.row - s.row, rise = ex * (y - s.row);
                if (ey > 0) to = std::min(to, s.column + floorDivide(rise, ey));
                if (ey < 0) from = std::max(from, s.column + ceilDivide(rise, ey));
            }
            const float* row = field_.heights.data() + field_.pointIndex(y, 0);
            const double rowBase = h0 + slopeY * (y - p[0].row) - slopeX * p[0].column;
            for (int64_t x = from; x <= to; ++x) stray = std::max(stray, std::abs(row[x] - (rowBase + slopeX * x)));
            if (stray > maxError_) break;
        }
        return static_cast<float>(stray);
    }

    int32_t lastRow() const { return std::min(row0_ + side_, field_.rows - 1); }
    int32_t lastColumn() const { return std::min(column0_ + side_, field_.columns - 1); }

    // Each point of a side shared with another tile, so that both tiles cut
    // it at every point and neither has a point inside the other's side.
    void forceSharedTileEdges() {
        const bool left = column0_ > 0, right = column0_ + side_ < field_.cellColumns();
        const bool front = row0_ > 0, back = row0_ + side_ < field_.cellRows();
        for (int32_t r = row0_; r <= lastRow(); ++r) {
            if (left) errorAt({r, column0_}) = kForced;
            if (right) errorAt({r, column0_ + side_}) = kForced;
        }
        for (int32_t c = column0_; c <= lastColumn(); ++c) {
            if (front) errorAt({row0_, c}) = kForced;
            if (back) errorAt({row0_ + side_, c}) = kForced;
        }
    }

    // A point's error becomes at least that of the middles of the halves of
    // both triangles it halves, from the smallest triangles up: a triangle
    // is then halved wherever one that shares a side with it must be.
    void spreadToAncestors() {
        for (int32_t span = 1; span <= side_; span *= 2) {
            // Points halving a side of a span x span square: the middles of
            // the diagonal halves of the squares of span / 2 around them.
            if (span > 1) spreadSquares(span);
            if (span < side_) spreadDiamonds(span);
        }
    }

    // In the tile's own counting.
    void raiseFrom(LatticePoint p, LatticePoint q) {
        if (q.row < 0 || q.column < 0 || q.row > side_ || q.column > side_) return;
        localError(p.row, p.column) = std::max(localError(p.row, p.column), localError(q.row, q.column));
    }

    // The middles of the diagonals of squares of span x span: their halves'
    // middles are those of the squares' sides.
    void spreadSquares(int32_t span) {
        const int32_t half = span / 2;
        for (int32_t r = half; r < side_; r += span)
            for (int32_t c = half; c < side_; c += span)
                for (LatticePoint q : {LatticePoint{r - half, c}, LatticePoint{r + half, c}, LatticePoint{r, c - half},
                                       LatticePoint{r, c + half}})
                    raiseFrom({r, c}, q);
    }

    // The middles of the sides of squares of span x span: the diamonds
    // around them have diagonal sides whose middles lie span / 2 away on
    // both axes.
    void spreadDiamonds(int32_t span) {
        if (span < 2) return;
        const int32_t half = span / 2;
        for (int32_t r = 0; r <= side_; r += span)
            for (int32_t c = (r / span) % 2 == 0 ? span : 0; c <= side_; c += 2 * span)
                for (LatticePoint q : {LatticePoint{r - half, c - half}, LatticePoint{r - half, c + half},
                                       LatticePoint{r + half, c - half}, LatticePoint{r + half, c + half}})
                    raiseFrom({r, c}, q);
    }

    void collect(const Triangle& t, std::vector<TopTriangle>& top) {
        if (outsideField(t)) return;
        if (!t.isHalfCell() && errorAt(t.middle()) > maxError_) {
            collect(t.firstHalf(), top);
            collect(t.secondHalf(), top);
            return;
        }
        // Kept or left out throughout: the cell under its centroid tells.
        const int32_t row = (t.a.row + t.b.row + t.c.row) / 3, column = (t.a.column + t.b.column + t.c.column) / 3;
        if (!field_.cellKept(row, column)) return;
        if (cross(t.a, t.b, t.c) > 0)
            top.push_back({t.a, t.b, t.c});
        else
            top.push_back({t.a, t.c, t.b});
    }

    const HeightField& field_;
    const double maxError_;
    const int32_t side_;
    std::vector<float>& error_;
    int32_t row0_ = 0, column0_ = 0;
};

}  // namespace

std::vector<TopTriangle> simplifiedTop(const HeightField& field, double maxError, int32_t largestTile,
                                       const std::atomic<bool>* stop) {
    int32_t side = 1;
    while (side < std::max(field.cellColumns(), field.cellRows()) && side < largestTile) side *= 2;
    std::vector<float> error;
    Network network(field, maxError, side, error);
    std::vector<TopTriangle> top;
    for (int32_t row0 = 0; row0 < std::max(field.cellRows(), 1); row0 += side)
        for (int32_t column0 = 0; column0 < std::max(field.cellColumns(), 1); column0 += side) {
            if (stop && stop->load(std::memory_order_relaxed)) return top;
            network.build(row0, column0, top);
        }
    return top;
}
