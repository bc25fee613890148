#include "daylight/sky_view.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "grid/row_slices.h"

namespace {

struct LinePoint {
    double s;  // ground distance along the line, growing
    double z;
};

// Whether m stands strictly above the straight line from l to r, for
// l.s < m.s < r.s.
bool above(const LinePoint& l, const LinePoint& m, const LinePoint& r) {
    return (m.z - l.z) * (r.s - l.s) > (r.z - l.z) * (m.s - l.s);
}

// Whether q is seen lower than w from p, both before p.
bool seenLower(const LinePoint& p, const LinePoint& q, const LinePoint& w) {
    return (q.z - p.z) * (p.s - w.s) < (w.z - p.z) * (p.s - q.s);
}

double slopeTo(const LinePoint& p, const LinePoint& q) { return (q.z - p.z) / (p.s - q.s); }

// The sine of the elevation of a horizon of that slope.
double sineOf(double slope) { return slope / std::sqrt(1 + slope * slope); }

// The horizon's slope from each point of a line, over the points before it
// within radius, 0 where it lies lower; points without a height (z NaN) get
// 0 and are passed over.
class LineHorizons {
public:
    void find(const std::vector<LinePoint>& points, double radius, std::vector<double>& slopes) {
        const size_t n = points.size();
        slopes.assign(n, 0.0);
        if (n == 0) return;
        // Lengths of one radius along the line, from its first point.
        blockStarts_.clear();
        const double start = points[0].s;
        for (size_t i = 0; i < n; ++i) {
            const auto block = static_cast<size_t>((points[i].s - start) / radius);
            while (blockStarts_.size() <= block) blockStarts_.push_back(i);
        }
        blockStarts_.push_back(n);
        for (size_t b = 0; b + 1 < blockStarts_.size(); ++b) {
            withinBlock(points, blockStarts_[b], blockStarts_[b + 1], slopes);
            if (b > 0) fromBlockBefore(points, blockStarts_[b - 1], blockStarts_[b], blockStarts_[b + 1], radius, slopes);
        }
    }

private:
    void withinBlock(const std::vector<LinePoint>& points, size_t first, size_t end, std::vector<double>& slopes) {
        hull_.clear();
        for (size_t i = first; i < end; ++i) {
            const LinePoint& p = points[i];
            if (std::isnan(p.z)) continue;
            while (hull_.size() >= 2 && !above(hull_[hull_.size() - 2], hull_.back(), p)) hull_.pop_back();
            if (!hull_.empty()) slopes[i] = std::max(slopes[i], slopeTo(p, hull_.back()));
            hull_.push_back(p);
        }
    }

    // The points of [before, first) that lie within radius of a point of
    // [first, end): the hull of those within reach grows towards the line's
    // start as the point moves back.
    void fromBlockBefore(const std::vector<LinePoint>& points, size_t before, size_t first, size_t end, double radius,
                         std::vector<double>& slopes) {
        hull_.clear();
        size_t next = first;
        // No point of the hull stands higher than top nor nearer than the
        // length's last point: a point whose horizon those bound below what
        // it has already found need not look.
        double top = -std::numeric_limits<double>::infinity();
        const double nearest = points[first - 1].s;
        for (size_t i = end; i-- > first;) {
            const LinePoint& p = points[i];
            if (std::isnan(p.z)) continue;
            for (; next > before && points[next - 1].s >= p.s - radius; --next) {
                const LinePoint& q = points[next - 1];
                if (std::isnan(q.z)) continue;
                while (hull_.size() >= 2 && !above(q, hull_.back(), hull_[hull_.size() - 2])) hull_.pop_back();
                hull_.push_back(q);
                top = std::max(top, q.z);
            }
            if (hull_.empty() || (top - p.z) <= slopes[i] * (p.s - nearest)) continue;
            // Seen from p the hull, nearest first, rises to the tangent and
            // falls after it.
            size_t low = 0, high = hull_.size() - 1;
            while (low < high) {
                const size_t middle = (low + high) / 2;
                if (seenLower(p, hull_[middle], hull_[middle + 1]))
                    low = middle + 1;
                else
                    high = middle;
            }
            slopes[i] = std::max(slopes[i], slopeTo(p, hull_[low]));
        }
    }

    std::vector<size_t> blockStarts_;
    std::vector<LinePoint> hull_;
};

}  // namespace

void skyView(const PixelGrid& heights, const GroundProportions& ground, double radius, int directions, float* sky,
             unsigned threads) {
    const size_t points = static_cast<size_t>(heights.width) * static_cast<size_t>(heights.height);
    std::fill(sky, sky + points, 0.0f);
    const GroundHeights onGround(heights, ground.level);
    const unsigned workers = threadsFor(points, threads);
    // Lines side by side are read and written together (as castShadows
    // does), then each is worked out on its own.
    constexpr int32_t kLinesTogether = 16;
    // Each line is walked for a direction and read back for its opposite.
    for (int d = 0; d < directions / 2; ++d) {
        const GroundLines lines(heights.width, heights.height, 360.0 * d / directions, ground);
        const int32_t groups = (lines.count() + kLinesTogether - 1) / kLinesTogether;
        inSlices(groups, workers, [&](int32_t firstGroup, int32_t endGroup) {
            std::vector<LinePoint> along[kLinesTogether];
            std::vector<float> sines[kLinesTogether];
            std::vector<LinePoint> back;
            std::vector<double> slopes;
            size_t read[kLinesTogether];
            LineHorizons horizons;
            for (int32_t group = firstGroup; group < endGroup; ++group) {
                const int32_t first = group * kLinesTogether, end = std::min(lines.count(), first + kLinesTogether);
                for (auto& line : along) line.clear();
                lines.walk(first, end, [&](int32_t line, size_t index, int32_t step) {
                    along[line].push_back({step * lines.spacing(), onGround.at(index)});
                });
                for (int32_t line = 0; line < end - first; ++line) {
                    const std::vector<LinePoint>& points = along[line];
                    const size_t n = points.size();
                    std::vector<float>& sine = sines[line];
                    horizons.find(points, radius, slopes);
                    sine.resize(n);
                    for (size_t k = 0; k < n; ++k) sine[k] = static_cast<float>(sineOf(slopes[k]));
                    back.resize(n);
                    for (size_t k = 0; k < n; ++k) back[k] = {-points[n - 1 - k].s, points[n - 1 - k].z};
                    horizons.find(back, radius, slopes);
                    for (size_t k = 0; k < n; ++k) sine[n - 1 - k] += static_cast<float>(sineOf(slopes[k]));
                    read[line] = 0;
                }
                lines.walk(first, end, [&](int32_t line, size_t index, int32_t) { sky[index] += sines[line][read[line]++]; });
            }
        });
    }
    const float share = 1.0f / static_cast<float>(directions);
    for (size_t k = 0; k < points; ++k) sky[k] = 1.0f - sky[k] * share;
}
