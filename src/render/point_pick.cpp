#include "render/point_pick.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "render/frame_walk.h"
#include "render/map_view.h"
#include "render/orientation.h"

namespace {

// How far grid row i lies outside the rows that row k of the walk covers.
double rowMismatch(double i, int32_t k, int32_t step) {
    const double first = double(k) * step, last = first + step;
    return i < first ? first - i : i > last ? i - last : 0;
}

// A pixel's line of sight in the model: start + t along for t from -1
// (the near face of the visible volume) to 1 (the far one).
struct Sight {
    glm::dvec3 start;
    glm::dvec3 along;
};

// Where z stands for a height, as the frame draws it.
double drawnZ(const ReliefView& view, double height) {
    return (255 - height) / (view.heightDivisor * view.cellsPerUnit);
}

// The grid point nearest where the line of sight first crosses a point
// without data at a height between those of its neighbours that have one
// (any height where none has), as through a hole it would meet the
// ground.
PickedPoint holeOnSight(const ReliefView& view, const Sight& sight) {
    const PixelGrid& heights = heightSource(view);
    const double cpu = view.cellsPerUnit;
    const double cells = 2 * glm::length(sight.along) * std::abs(cpu);
    const int samples = static_cast<int>(std::clamp(2 * cells, 2.0, 16384.0));
    // A cell's worth of height either way.
    const double slack = std::abs(drawnZ(view, 0) - drawnZ(view, 255)) / 64 + 1 / std::abs(cpu);
    for (int k = 0; k <= samples; ++k) {
        const glm::dvec3 at = sight.start + (-1 + 2.0 * k / samples) * sight.along;
        const auto j = static_cast<int32_t>(std::lround(at.x * cpu + view.centerX));
        const auto i = static_cast<int32_t>(std::lround(at.y * cpu / view.rowSpacing + view.centerY));
        if (i < 0 || j < 0 || i >= heights.height || j >= heights.width || !std::isnan(heights.heightAt(i, j)))
            continue;
        double low = std::numeric_limits<double>::infinity(), high = -low;
        for (int32_t di = -1; di <= 1; ++di)
            for (int32_t dj = -1; dj <= 1; ++dj) {
                const int32_t ni = i + di, nj = j + dj;
                if (ni < 0 || nj < 0 || ni >= heights.height || nj >= heights.width) continue;
                const double h = heights.heightAt(ni, nj);
                if (std::isnan(h)) continue;
                low = std::min(low, drawnZ(view, h));
                high = std::max(high, drawnZ(view, h));
            }
        if (low > high || (at.z >= std::min(low, high) - slack && at.z <= std::max(low, high) + slack))
            return {PickedKind::Footprint, double(j), double(i)};
    }
    return {};
}

}  // namespace

std::vector<glm::dmat3> frameRowMatrices(const ReliefView& view, const glm::dmat3& frameStart) {
    const auto rows = static_cast<size_t>(std::max<int32_t>(frameWalkOf(view).rows, 1));
    if (drawsAsMap(view.mode)) return std::vector<glm::dmat3>(rows, seenInMapView(frameStart));
    const glm::dmat3 turn = rowTurn(view.spinX, view.spinY, view.spinZ);
    std::vector<glm::dmat3> matrices(rows, frameStart);
    for (size_t k = 1; k < matrices.size(); ++k) matrices[k] = matrices[k - 1] * turn;
    return matrices;
}

size_t frameRowOf(const ReliefView& view, size_t rows, double i) {
    const double row = std::floor(i / std::max<int32_t>(view.step, 1));
    return static_cast<size_t>(std::clamp(row, 0.0, double(rows - 1)));
}

PickedPoint pickedPoint(const ReliefView& view, const glm::dmat3& frameStart, const FramePixel& pixel) {
    if (pixel.width <= 0 || pixel.height <= 0 || view.heightDivisor == 0 || view.cellsPerUnit == 0 ||
        view.rowSpacing == 0)
        return {};
    const double x = (pixel.x + 0.5) * 2 / pixel.width - 1, y = 1 - (pixel.y + 0.5) * 2 / pixel.height;
    const bool drawn = pixel.depth < 1;
    const double cpu = view.cellsPerUnit;
    // Where nothing is drawn, the row is found where the line of sight
    // crosses the plane halfway between white and black.
    const double middleZ = drawnZ(view, 127.5);
    const bool map = drawsAsMap(view.mode);
    const std::vector<glm::dmat3> rows = frameRowMatrices(view, frameStart);
    double bestMismatch = std::numeric_limits<double>::infinity();
    PickedPoint picked;
    Sight sight{};
    // In the map view every row has the one matrix.
    for (size_t k = 0; k < (map ? 1 : rows.size()); ++k) {
        const glm::dmat3 back = glm::inverse(rows[k]);
        const Sight tried{back * glm::dvec3(x, y, 0), back * glm::dvec3(0, 0, 1)};
        double depth = 2.0 * pixel.depth - 1;
        if (!drawn) {
            if (tried.along.z == 0) continue;
            depth = (middleZ - tried.start.z) / tried.along.z;
        }
        const glm::dvec3 model = tried.start + depth * tried.along;
        const double column = model.x * cpu + view.centerX, row = model.y * cpu / view.rowSpacing + view.centerY;
        const double mismatch = map ? 0 : rowMismatch(row, static_cast<int32_t>(k), view.step);
        if (!(mismatch < bestMismatch)) continue;
        bestMismatch = mismatch;
        picked = {PickedKind::Relief, column, row};
        sight = tried;
        if (mismatch == 0) break;
    }
    if (drawn || picked.kind == PickedKind::Nothing) return picked;
    return heightSource(view).isElevation() ? holeOnSight(view, sight) : PickedPoint{};
}
