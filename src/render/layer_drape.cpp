#include "render/layer_drape.h"

#include <algorithm>
#include <cmath>

#include "render/cell_geometry.h"

namespace {

constexpr LayerColour kPalette[] = {
    {230, 25, 35}, {0, 230, 255}, {255, 40, 220}, {255, 140, 0}, {40, 90, 255}, {150, 255, 0},
};

struct DrapedPoint {
    double x, y, height;
};

// Lays points and segments of level-0 grid units on the cells a walk of
// the source draws.
class Draper {
public:
    Draper(const CellSource& source, const FrameWalk& walk, int32_t level)
        : source_(source), heights_(heightSource(source)), walk_(walk), step_(source.step) {
        scale_ = std::ldexp(1.0, level);
        middle_ = (scale_ - 1) / 2;
    }

    // visit(row, a, b) for each piece of the layer's lines on a drawn cell.
    // With leastSpacing 0 the pieces are cut on the cells' sides and
    // diagonals; above 0, a line goes from each point kept to the next at
    // least leastSpacing cells away (and to its last) in steps of at most
    // that, each at the surface's height where it stands.
    template <typename Visit>
    void forEachPiece(const VectorLayer& layer, double leastSpacing, Visit visit) {
        const double least = leastSpacing * step_;
        for (size_t k = 0; k < layer.lines(); ++k) {
            LayerPoint last = onLevel(layer.points[layer.lineBegin(k)]);
            for (size_t n = layer.lineBegin(k) + 1; n < layer.lineEnds[k]; ++n) {
                const LayerPoint p = onLevel(layer.points[n]);
                if (least <= 0) {
                    pieces(last, p, visit);
                } else if (n + 1 == layer.lineEnds[k] || std::hypot(p.x - last.x, p.y - last.y) >= least) {
                    straightPiece(last, p, least, visit);
                } else {
                    continue;
                }
                last = p;
            }
        }
    }

    // visit(row, at, place) for each place of the layer on a drawn cell.
    template <typename Visit>
    void forEachPlace(const VectorLayer& layer, Visit visit) {
        for (const LayerPlace& place : layer.places) {
            int32_t row = 0;
            DrapedPoint at{};
            if (onSurface(onLevel(place.at), row, at)) visit(row, at, place);
        }
    }

private:
    LayerPoint onLevel(const LayerPoint& p) const { return {(p.x - middle_) / scale_, (p.y - middle_) / scale_}; }

    static LayerPoint along(const LayerPoint& a, const LayerPoint& b, double t) {
        return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
    }

    // The cell of the walk whose square holds p (the last row's and column's
    // far sides included), when it is drawn.
    bool drawnCellOf(const LayerPoint& p, int32_t& column, int32_t& row) const {
        const double s = step_;
        if (!(p.x >= 0 && p.y >= 0 && p.x <= walk_.drawnColumns * s && p.y <= walk_.drawnRows * s)) return false;
        column = std::min(static_cast<int32_t>(p.x / s), walk_.drawnColumns - 1);
        row = std::min(static_cast<int32_t>(p.y / s), walk_.drawnRows - 1);
        return drawsNoData(source_) || cellHasHeights(heights_, row * step_, column * step_, step_);
    }

    // Whether p lies on the cell's triangle C-D-B rather than C-A-B.
    bool isUpper(int32_t column, int32_t row, const LayerPoint& p) const {
        return p.x / step_ - column + p.y / step_ - row > 1;
    }

    // The height of the plane of one of the cell's triangles at p.
    double heightOnCell(int32_t column, int32_t row, bool upper, const LayerPoint& p) const {
        const int32_t r = row * step_, c = column * step_;
        const double u = p.x / step_ - column, v = p.y / step_ - row;
        const double b = drawnHeight(source_, heights_, r + step_, c);
        const double cc = drawnHeight(source_, heights_, r, c + step_);
        if (!upper) {
            const double a = drawnHeight(source_, heights_, r, c);
            return a + u * (cc - a) + v * (b - a);
        }
        const double d = drawnHeight(source_, heights_, r + step_, c + step_);
        return d + (1 - u) * (b - d) + (1 - v) * (cc - d);
    }

    // Where segment a-b crosses the lines k * step of one coordinate, as
    // parameters along it.
    void addCrossings(double from, double to) {
        if (from == to) return;
        const double s = step_;
        const double low = std::min(from, to), high = std::max(from, to);
        for (double k = std::ceil(low / s); k * s <= high; ++k) {
            const double t = (k * s - from) / (to - from);
            if (t > 0 && t < 1) cuts_.push_back(t);
        }
    }

    // Where p stands on the surface, when its cell is drawn.
    bool onSurface(const LayerPoint& p, int32_t& row, DrapedPoint& at) const {
        int32_t column = 0;
        if (!drawnCellOf(p, column, row)) return false;
        at = DrapedPoint{p.x, p.y, heightOnCell(column, row, isUpper(column, row, p), p)};
        return true;
    }

    // Every such piece goes to the first row's runs, drawn in one call: the
    // rows they stand over share one orientation.
    template <typename Visit>
    void straightPiece(const LayerPoint& a, const LayerPoint& b, double least, Visit& visit) {
        const double steps = std::ceil(std::hypot(b.x - a.x, b.y - a.y) / least);
        int32_t unused = 0;
        DrapedPoint from{}, to{};
        bool fromOn = onSurface(a, unused, from);
        for (double k = 1; k <= steps; ++k) {
            const bool toOn = onSurface(k == steps ? b : along(a, b, k / steps), unused, to);
            if (fromOn && toOn) visit(0, from, to);
            from = to;
            fromOn = toOn;
        }
    }

    template <typename Visit>
    void pieces(const LayerPoint& a, const LayerPoint& b, Visit& visit) {
        cuts_.assign({0.0, 1.0});
        addCrossings(a.x, b.x);
        addCrossings(a.y, b.y);
        // The diagonals from C to B of every cell lie on the lines x + y = k step.
        addCrossings(a.x + a.y, b.x + b.y);
        std::sort(cuts_.begin(), cuts_.end());
        for (size_t k = 1; k < cuts_.size(); ++k) {
            const double t0 = cuts_[k - 1], t1 = cuts_[k];
            if (!(t1 > t0)) continue;
            const LayerPoint middle = along(a, b, (t0 + t1) / 2);
            int32_t column = 0, row = 0;
            if (!drawnCellOf(middle, column, row)) continue;
            const bool upper = isUpper(column, row, middle);
            const LayerPoint p0 = along(a, b, t0), p1 = along(a, b, t1);
            visit(row, DrapedPoint{p0.x, p0.y, heightOnCell(column, row, upper, p0)},
                  DrapedPoint{p1.x, p1.y, heightOnCell(column, row, upper, p1)});
        }
    }

    const CellSource& source_;
    const PixelGrid& heights_;
    const FrameWalk walk_;
    const int32_t step_;
    double scale_ = 1;
    double middle_ = 0;
    std::vector<double> cuts_;
};

void put(std::vector<float>& vertices, uint32_t& at, const DrapedPoint& p) {
    float* v = &vertices[3 * static_cast<size_t>(at++)];
    v[0] = static_cast<float>(p.x);
    v[1] = static_cast<float>(p.y);
    v[2] = static_cast<float>(p.height);
}

// Turns counts per run into where each run starts, the total last.
std::vector<uint32_t> runStarts(const std::vector<uint32_t>& counts) {
    std::vector<uint32_t> starts(counts.size() + 1, 0);
    for (size_t k = 0; k < counts.size(); ++k) starts[k + 1] = starts[k] + counts[k];
    return starts;
}

}  // namespace

LayerColour layerColour(size_t layer) { return kPalette[layer % (sizeof kPalette / sizeof kPalette[0])]; }

DrapedLayers drapeLayers(const std::vector<VectorLayer>& layers, const CellSource& source, const FrameWalk& walk,
                         int32_t level, double leastSpacing) {
    DrapedLayers draped;
    draped.rows = walk.drawnRows;
    draped.layers = layers.size();
    const size_t runs = static_cast<size_t>(draped.rows) * draped.layers;
    std::vector<uint32_t> lineCounts(runs, 0), dotCounts(runs, 0);
    if (runs == 0) {
        draped.lineRuns = draped.dotRuns = {0};
        return draped;
    }
    Draper draper(source, walk, level);
    const auto runOf = [&](int32_t row, size_t layer) { return static_cast<size_t>(row) * draped.layers + layer; };
    for (size_t l = 0; l < layers.size(); ++l) {
        draper.forEachPiece(layers[l], leastSpacing, [&](int32_t row, const DrapedPoint&, const DrapedPoint&) {
            lineCounts[runOf(row, l)] += 2;
        });
        draper.forEachPlace(layers[l], [&](int32_t row, const DrapedPoint&, const LayerPlace&) {
            ++dotCounts[runOf(row, l)];
        });
    }
    draped.lineRuns = runStarts(lineCounts);
    draped.dotRuns = runStarts(dotCounts);
    draped.lineVertices.resize(3 * static_cast<size_t>(draped.lineRuns.back()));
    draped.dotVertices.resize(3 * static_cast<size_t>(draped.dotRuns.back()));
    std::vector<uint32_t> lineAt(draped.lineRuns.begin(), draped.lineRuns.end() - 1);
    std::vector<uint32_t> dotAt(draped.dotRuns.begin(), draped.dotRuns.end() - 1);
    for (size_t l = 0; l < layers.size(); ++l) {
        draper.forEachPiece(layers[l], leastSpacing, [&](int32_t row, const DrapedPoint& a, const DrapedPoint& b) {
            uint32_t& at = lineAt[runOf(row, l)];
            put(draped.lineVertices, at, a);
            put(draped.lineVertices, at, b);
        });
        draper.forEachPlace(layers[l], [&](int32_t row, const DrapedPoint& at, const LayerPlace& place) {
            put(draped.dotVertices, dotAt[runOf(row, l)], at);
            DrapedPlace drapedPlace;
            drapedPlace.row = row;
            drapedPlace.layer = l;
            drapedPlace.at = {static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(at.height)};
            drapedPlace.name = &place.name;
            draped.places.push_back(drapedPlace);
        });
    }
    return draped;
}
