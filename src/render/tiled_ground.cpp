/*
 * Draws a large raster from a pyramid of tiles through GL's client-side vertex arrays. A frame
 * starts in draw, which picks a level, walks the pyramid down to the tiles that can reach the
 * window, asks the supply for them and draws each one, or the part of a coarser tile over its
 * region. The arrays hold points in the tile's own units, and placementOf turns these into the
 * view's, so panning and zooming reuse them. They are kept by tile key, stamped with the frame
 * number and dropped once a drawing frame passes without them; a GL context must be current.
 */
#include "render/tiled_ground.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include <glm/vec3.hpp>

#include "render/cell_geometry.h"
#include "render/map_view.h"
#include "render/relief_view.h"

namespace {

// How far below the lowest height the skirts hang: past any gap a coarser
// neighbour can leave.
constexpr float kSkirtDepth = 512;

}  // namespace

// What the tiles' colours follow; the arrays are made again when it changes.
struct TiledGround::Style {
    // The centre and the size of cellsPerUnit are left out on purpose: they change only the
    // placement, and a zoom scales all three axes alike, which leaves the direction of the normals
    // as it was.
    bool shaded = false;
    Light light;
    const ColourRamp* ramp = nullptr;
    double heightDivisor = 0;
    bool mirrored = false;
    double rowSpacing = 1;

    // The ramp is compared by its address, not by its colours.
    bool operator==(const Style& other) const {
        return shaded == other.shaded && light.azimuth == other.light.azimuth &&
               light.altitude == other.light.altitude && light.multidirectional == other.light.multidirectional &&
               ramp == other.ramp && heightDivisor == other.heightDivisor && mirrored == other.mirrored &&
               rowSpacing == other.rowSpacing;
    }
};

// A tile's points as drawn, in its own units: element column, row and
// height level, and their colours.
struct TiledGround::Arrays {
    // Held so that arraysOf can tell by the pointer whether the supply now gives another tile
    // under the same key; while it is held, its address cannot be reused.
    std::shared_ptr<const TileHeights> tile;
    std::vector<float> positions;
    std::vector<float> colours;
    // The value of frame_ when the arrays were last used; draw erases those with an older one.
    uint64_t drawn = 0;
    size_t bytes() const { return (positions.capacity() + colours.capacity()) * sizeof(float); }
};

// Only the elevation range and the height are kept from the reduced grid, while the supply is kept
// by reference.
TiledGround::TiledGround(TileSupply& tiles, const PixelGrid& reduced, int32_t factor)
    : tiles_(tiles), elevation_(reduced.elevation), reducedHeight_(reduced.height), factor_(factor) {}

// Defined here because the unique_ptr members can only destroy Arrays and Style where both are
// complete types.
TiledGround::~TiledGround() = default;

// Each level doubles the side of a cell. With factor 8 and reduced cells 2 pixels wide, a cell of
// level 0 covers 0.25 pixel, so k climbs to 2, where it covers 1; a step of 8 would push it on to
// 3. The coarsest level ends the climb even if its cells are still smaller than a pixel.
int32_t TiledGround::levelFor(const ReliefView& view, const glm::dmat3& seen, int width, int height) const {
    // A cell of the reduced grid spans factor samples of level 0.
    const double side = pixelsPerCell(view.cellsPerUnit, seen, width, height, view.rowSpacing) / factor_;
    int32_t k = 0;
    const int32_t levels = layout().levels();
    while (k + 1 < levels && (side * std::ldexp(1.0, k) < 1 || std::ldexp(1.0, k) < view.step)) ++k;
    return k;
}

// Projects the eight corners of a box around the tile and compares their bounding rectangle with
// the window's square from -1 to 1. The test errs towards keeping: the rectangle may touch the
// window where the box does not. The box is one reduced cell wider on each side, as samples of
// coarser levels are drawn shifted and cells reach over to the next region's first samples.
bool TiledGround::reachesWindow(const ReliefView& view, const glm::dmat3& seen, const TileKey& key) const {
    const double scale = std::ldexp(1.0, key.level) / factor_;
    const SampleSpan columns = layout().columnsOf(key), rows = layout().rowsOf(key);
    const double cpu = view.cellsPerUnit;
    const double x[] = {(columns.first * scale - 1 - view.centerX) / cpu, (columns.end * scale + 1 - view.centerX) / cpu};
    const double y[] = {view.rowSpacing * (reducedHeight_ - 1 - rows.first * scale + 1 - view.centerY) / cpu,
                        view.rowSpacing * (reducedHeight_ - 1 - rows.end * scale - 1 - view.centerY) / cpu};
    // Height levels 255 to 0, the whole range a tile's points are expected in, so no heights need
    // to be read for the test.
    const double z[] = {0, 255 / (view.heightDivisor * cpu)};
    double left = INFINITY, right = -INFINITY, bottom = INFINITY, top = -INFINITY;
    for (double px : x)
        for (double py : y)
            for (double pz : z) {
                const glm::dvec3 p = seen * glm::dvec3(px, py, pz);
                left = std::min(left, p.x), right = std::max(right, p.x);
                bottom = std::min(bottom, p.y), top = std::max(top, p.y);
            }
    return !(right < -1 || left > 1 || top < -1 || bottom > 1);
}

std::vector<TileKey> TiledGround::tilesInView(const ReliefView& view, const glm::dmat3& seen, int width,
                                              int height) const {
    const int32_t level = levelFor(view, seen, width, height);
    std::vector<TileKey> keys;
    // The walk starts from a single tile, so it relies on that one covering the whole raster at
    // the coarsest level. A tile that misses the window drops its whole branch, and the order of
    // the stack does not matter because the result is sorted.
    std::vector<TileKey> open{{layout().levels() - 1, 0, 0}};
    while (!open.empty()) {
        const TileKey key = open.back();
        open.pop_back();
        if (!reachesWindow(view, seen, key)) continue;
        if (key.level == level) {
            keys.push_back(key);
            continue;
        }
        for (const TileKey& child : layout().childrenOf(key)) open.push_back(child);
    }
    // Nearest the window's centre first.
    const auto distance = [&](const TileKey& key) {
        const double scale = std::ldexp(1.0, key.level) / factor_;
        const SampleSpan columns = layout().columnsOf(key), rows = layout().rowsOf(key);
        const glm::dvec3 middle((0.5 * (columns.first + columns.end) * scale - view.centerX) / view.cellsPerUnit,
                                view.rowSpacing *
                                    (reducedHeight_ - 1 - 0.5 * (rows.first + rows.end) * scale - view.centerY) /
                                    view.cellsPerUnit,
                                0);
        const glm::dvec3 p = seen * middle;
        // The square of the distance sorts the same way as the distance itself.
        return p.x * p.x + p.y * p.y;
    };
    std::sort(keys.begin(), keys.end(), [&](const TileKey& a, const TileKey& b) { return distance(a) < distance(b); });
    return keys;
}

// A sample of level k stands in the middle of the 2^k samples of level 0 it covers. At level 2
// scale is 4 and half 1.5, so with factor 8 sample 5 stands at reduced column (20 + 1.5) / 8 =
// 2.6875. Rows count downwards while y grows upwards, hence the negative sy; a level h ends at z =
// (255 - h) / (hd * cpu).
TiledGround::Placement TiledGround::placementOf(const ReliefView& view, const TileHeights& tile) const {
    const double scale = std::ldexp(1.0, tile.key.level), half = (scale - 1) / 2;
    const double f = factor_, cpu = view.cellsPerUnit, hd = view.heightDivisor;
    // Element 0 of a tile lies left columns and top rows before the region the layout gives it, so
    // those borders are taken off to find its sample.
    const double column0 = double(layout().columnsOf(tile.key).first - tile.left);
    const double row0 = double(layout().rowsOf(tile.key).first - tile.top);
    const double rows = view.rowSpacing;
    return {scale / (f * cpu),
            -rows * scale / (f * cpu),
            -1 / (hd * cpu),
            (column0 * scale + half) / (f * cpu) - view.centerX / cpu,
            rows * (reducedHeight_ - 1 - (row0 * scale + half) / f - view.centerY) / cpu,
            255 / (hd * cpu)};
}

// Gives the arrays held for this very tile, or makes them anew, and stamps them with the current
// frame either way. The reference stays valid while other tiles are added, since the map holds
// pointers to the arrays.
const TiledGround::Arrays& TiledGround::arraysOf(const ReliefView& view, const std::shared_ptr<const TileHeights>& tile) {
    std::unique_ptr<Arrays>& held = arrays_[tile->key];
    if (held && held->tile == tile) {
        held->drawn = frame_;
        return *held;
    }
    held = std::make_unique<Arrays>();
    held->tile = tile;
    held->drawn = frame_;
    const size_t points = static_cast<size_t>(tile->width) * static_cast<size_t>(tile->height);
    held->positions.resize(3 * points);
    held->colours.resize(3 * points);
    std::vector<float> levels(points);
    for (size_t k = 0; k < points; ++k) levels[k] = static_cast<float>(elevation_.levelOf(tile->values[k]));
    const Placement place = placementOf(view, *tile);
    const LightRig rig = rigOf(view.light);
    ResolvedRamp ramp;
    if (view.ramp) {
        ramp = resolveRamp(*view.ramp, elevation_);
        // The ramp's stops become levels too, since the colours are looked up by level and not by
        // height.
        for (double& value : ramp.values) value = elevation_.levelOf(value);
    }
    const auto levelAt = [&](int32_t r, int32_t c) {
        return levels[static_cast<size_t>(r) * static_cast<size_t>(tile->width) + static_cast<size_t>(c)];
    };
    // The translation is left out because only differences between points are used.
    const auto pointAt = [&](int32_t r, int32_t c) {
        return glm::dvec3(c * place.sx, r * place.sy, levelAt(r, c) * place.sz);
    };
    for (int32_t r = 0; r < tile->height; ++r)
        for (int32_t c = 0; c < tile->width; ++c) {
            const size_t k = static_cast<size_t>(r) * static_cast<size_t>(tile->width) + static_cast<size_t>(c);
            float* position = &held->positions[3 * k];
            position[0] = static_cast<float>(c);
            position[1] = static_cast<float>(r);
            position[2] = levels[k];
            // Each cell is drawn flat in the colour kept at its upper-left
            // corner, the last of both its triangles: the colour of its
            // lower-left corner A, shaded by the normal (B - C) x (D - A)
            // of its diagonals, as the grid's cells are.
            if (r + 1 >= tile->height || c + 1 >= tile->width) continue;
            const float h = levelAt(r + 1, c);
            // The colour stays at 0, which is never seen on a cell, as drawRegion skips cells with
            // a missing corner.
            if (std::isnan(h)) continue;
            Sample sample;
            if (view.ramp) {
                const RampColour colour = colourAt(ramp, h);
                sample = makeSample(colour.r, colour.g, colour.b);
            } else {
                const auto grey = static_cast<uint8_t>(std::clamp(std::lround(h), 0l, 255l));
                sample = Sample{grey, grey, grey, grey};
            }
            const double shade =
                view.shaded ? shadeOfNormal(glm::cross(pointAt(r, c) - pointAt(r + 1, c + 1),
                                                       pointAt(r, c + 1) - pointAt(r + 1, c)),
                                            rig)
                            : 1;
            const CellColour colour = cellColour(sample, shade);
            float* out = &held->colours[3 * k];
            out[0] = colour.r, out[1] = colour.g, out[2] = colour.b;
        }
    return *held;
}

// Draws the cells whose upper-left corners lie in the given element rows and columns, ends
// excluded. A cell also needs the row and column after its own, so the ends are cut to the last
// row and column of the tile.
void TiledGround::drawRegion(const ReliefView& view, const TileHeights& tile, const Arrays& arrays, int32_t firstRow,
                             int32_t endRow, int32_t firstColumn, int32_t endColumn) {
    firstRow = std::max(firstRow, 0), firstColumn = std::max(firstColumn, 0);
    endRow = std::min(endRow, tile.height - 1), endColumn = std::min(endColumn, tile.width - 1);
    if (firstRow >= endRow || firstColumn >= endColumn) return;
    const auto index = [&](int32_t r, int32_t c) { return static_cast<uint32_t>(r * tile.width + c); };
    const auto valid = [&](int32_t r, int32_t c) { return !std::isnan(arrays.positions[3 * index(r, c) + 2]); };
    indices_.clear();
    for (int32_t r = firstRow; r < endRow; ++r)
        for (int32_t c = firstColumn; c < endColumn; ++c) {
            if (!valid(r, c) || !valid(r + 1, c) || !valid(r, c + 1) || !valid(r + 1, c + 1)) continue;
            const uint32_t a = index(r + 1, c), b = index(r, c), cc = index(r + 1, c + 1), d = index(r, c + 1);
            // Both triangles end on b, whose colour GL_FLAT gives to the whole triangle. In a tile
            // 4 wide, the cell at row 1, column 2 has b 6, d 7, a 10 and cc 11, giving 11, 10, 6
            // and 11, 7, 6.
            indices_.insert(indices_.end(), {cc, a, b, cc, d, b});
        }
    // Skirts along the sides that meet other regions, not the raster's edges.
    skirtPositions_.clear();
    skirtColours_.clear();
    const SampleSpan columns = layout().columnsOf(tile.key), rows = layout().rowsOf(tile.key);
    const int64_t column0 = columns.first - tile.left, row0 = rows.first - tile.top;
    // Adds one quad under an edge: its two ends at the surface, then the same two lowered, in the
    // order that runs round the quad. The last vertex is the first end again, so flat shading
    // takes the colour kept there.
    const auto hang = [&](int32_t r0, int32_t c0, int32_t r1, int32_t c1) {
        if (!valid(r0, c0) || !valid(r1, c1)) return;
        for (const auto& [r, c, low] : {std::array<int32_t, 3>{r0, c0, 0}, {r1, c1, 0}, {r1, c1, 1}, {r0, c0, 1}}) {
            const float* p = &arrays.positions[3 * index(r, c)];
            skirtPositions_.insert(skirtPositions_.end(), {p[0], p[1], low ? p[2] - kSkirtDepth : p[2]});
            const float* colour = &arrays.colours[3 * index(r, c)];
            skirtColours_.insert(skirtColours_.end(), colour, colour + 3);
        }
    };
    // A region ending on the level's last row or column has no neighbour there: in a level 100
    // rows high, one that ends on row 99 hangs no skirt below it.
    const int64_t lastColumn = layout().levelWidth(tile.key.level) - 1, lastRow = layout().levelHeight(tile.key.level) - 1;
    for (int32_t c = firstColumn; c < endColumn; ++c) {
        if (row0 + firstRow > 0) hang(firstRow, c, firstRow, c + 1);
        if (row0 + endRow < lastRow) hang(endRow, c, endRow, c + 1);
    }
    for (int32_t r = firstRow; r < endRow; ++r) {
        if (column0 + firstColumn > 0) hang(r, firstColumn, r + 1, firstColumn);
        if (column0 + endColumn < lastColumn) hang(r, endColumn, r + 1, endColumn);
    }
    const Placement place = placementOf(view, tile);
    glPushMatrix();
    // The offsets are in the view's units, so the translation must come before the scaling, which
    // would otherwise stretch them.
    glTranslated(place.tx, place.ty, place.tz);
    glScaled(place.sx, place.sy, place.sz);
    if (!indices_.empty()) {
        glVertexPointer(3, GL_FLOAT, 0, arrays.positions.data());
        glColorPointer(3, GL_FLOAT, 0, arrays.colours.data());
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_INT, indices_.data());
    }
    if (!skirtPositions_.empty()) {
        glVertexPointer(3, GL_FLOAT, 0, skirtPositions_.data());
        glColorPointer(3, GL_FLOAT, 0, skirtColours_.data());
        glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(skirtPositions_.size() / 3));
    }
    glPopMatrix();
}

bool TiledGround::draw(const ReliefView& view, const glm::dmat3& seen, int width, int height) {
    const std::vector<TileKey> keys = tilesInView(view, seen, width, height);
    tiles_.want(keys);
    lastWhole_ = true;
    // The tiles were already asked for above, so reads can go on while the divisor is 0 and
    // nothing can be drawn.
    if (view.heightDivisor == 0 || keys.empty()) return true;
    ++frame_;
    const Style style{view.shaded, view.light, view.ramp, view.heightDivisor, view.cellsPerUnit < 0, view.rowSpacing};
    if (!style_ || !(*style_ == style)) {
        arrays_.clear();
        style_ = std::make_unique<Style>(style);
    }
    // Saves the array pointers and enables, the shade model and the polygon mode, which the pops
    // below restore for whatever is drawn next.
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glPushAttrib(GL_LIGHTING_BIT | GL_POLYGON_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glShadeModel(GL_FLAT);
    // The wire mesh: the cells' triangles outlined.
    if (view.wireframe) glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    bool whole = true;
    for (const TileKey& key : keys) {
        if (std::shared_ptr<const TileHeights> tile = tiles_.find(key)) {
            // The last cells of the region use the samples just past it, where the tile has them,
            // and so close the seam to the next region.
            drawRegion(view, *tile, arraysOf(view, tile), tile->top, tile->top + int32_t(layout().rowsOf(key).size()),
                       tile->left, tile->left + int32_t(layout().columnsOf(key).size()));
            continue;
        }
        // A tile that cannot be read does not count as missing, or the frame would never become
        // whole.
        whole = whole && tiles_.cannotRead(key);
        // Climbs from parent to parent and stops at the first tile held, the finest one available;
        // if none is held, the region stays empty this frame.
        for (TileKey above = layout().parentOf(key); above.level < layout().levels(); above = layout().parentOf(above)) {
            const std::shared_ptr<const TileHeights> tile = tiles_.find(above);
            if (!tile) continue;
            // The cells of the coarser tile over the region of key.
            const int32_t d = above.level - key.level;
            const SampleSpan columns = layout().columnsOf(key), rows = layout().rowsOf(key);
            const int64_t column0 = layout().columnsOf(above).first - tile->left;
            const int64_t row0 = layout().rowsOf(above).first - tile->top;
            // Rounds the start down and the end up so that the coarse cells cover the whole
            // region: with d = 2, samples 256 to 513 become 64 to 129.
            const auto coarse = [&](int64_t sample, bool end) {
                return end ? ((sample + (int64_t{1} << d) - 1) >> d) : (sample >> d);
            };
            drawRegion(view, *tile, arraysOf(view, tile), int32_t(coarse(rows.first, false) - row0),
                       int32_t(coarse(rows.end, true) - row0), int32_t(coarse(columns.first, false) - column0),
                       int32_t(coarse(columns.end, true) - column0));
            break;
        }
    }
    glPopAttrib();
    glPopClientAttrib();
    // Only the arrays of the tiles drawn are kept.
    for (auto held = arrays_.begin(); held != arrays_.end();)
        held = held->second->drawn == frame_ ? std::next(held) : arrays_.erase(held);
    lastWhole_ = whole;
    return whole;
}

size_t TiledGround::arrayBytes() const {
    size_t bytes = 0;
    for (const auto& held : arrays_) bytes += held.second->bytes();
    return bytes;
}
