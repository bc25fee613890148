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

class Network {
public:
    Network(const HeightField& field, double maxError) : field_(field), maxError_(maxError) {
        const int32_t cells = std::max(field.cellColumns(), field.cellRows());
        while (side_ < cells) side_ *= 2;
        error_.assign(static_cast<size_t>(side_ + 1) * static_cast<size_t>(side_ + 1), 0);
    }

    std::vector<TopTriangle> build() {
        for (const Triangle& root : roots()) measure(root);
        forceSideEdges();
        spreadToAncestors();
        std::vector<TopTriangle> top;
        for (const Triangle& root : roots()) collect(root, top);
        return top;
    }

private:
    std::array<Triangle, 2> roots() const {
        const LatticePoint origin{0, 0}, right{0, side_}, far{side_, side_}, left{side_, 0};
        return {Triangle{origin, far, right}, Triangle{far, origin, left}};
    }

    float& errorAt(LatticePoint p) {
        return error_[static_cast<size_t>(p.row) * static_cast<size_t>(side_ + 1) + static_cast<size_t>(p.column)];
    }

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

    // Each point on a left or right edge of the kept cells.
    void forceSideEdges() {
        for (int32_t r = 0; r < field_.cellRows(); ++r)
            for (int32_t c = 0; c <= field_.cellColumns(); ++c)
                if (field_.cellKept(r, c - 1) != field_.cellKept(r, c)) {
                    errorAt({r, c}) = kForced;
                    errorAt({r + 1, c}) = kForced;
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

    void raiseFrom(LatticePoint p, LatticePoint q) {
        if (q.row < 0 || q.column < 0 || q.row > side_ || q.column > side_) return;
        errorAt(p) = std::max(errorAt(p), errorAt(q));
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
    int32_t side_ = 1;
    std::vector<float> error_;
};

}  // namespace

std::vector<TopTriangle> simplifiedTop(const HeightField& field, double maxError) {
    return Network(field, maxError).build();
}
