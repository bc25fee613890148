/*
 * Works out which lights reach each point of the height grid and how much sky it sees, then
 * averages both over the corners of a cell for shading. DaylightCache::update rebuilds the field
 * only when something in its key has changed, and hands out a pointer to its own member, so a
 * later update can replace what an earlier pointer shows. An empty lit or sky array means that
 * part was not asked for.
 */
#include "render/daylight_field.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "daylight/cast_shadows.h"
#include "daylight/sky_view.h"
#include "render/same_fields.h"
#include "grid/height_unit.h"

namespace {

constexpr int kSkyDirections = 16;

}  // namespace

GroundProportions groundProportionsOf(const CellSource& source) {
    const PixelGrid& heights = heightSource(source);
    if (standsOnGround(heights)) {
        const ElevationRange& range = heights.elevation;
        // The ground height of one of the 255 steps of the drawn scale: a range of 0 to 510 metres
        // gives 2 metres a level.
        return {heights.groundScale.x, heights.groundScale.y,
                (range.high - range.low) / 255 * metresPerHeightUnit(range.unit)};
    }
    // Without a ground size a grid cell is the unit, and a level is as high as the relief draws
    // it: 1/16 of a column at divisor 16. A divisor of zero gives an infinite level, which
    // daylightFieldOf tests for.
    return {1, 1, 1 / source.heightDivisor};
}

double skyRadiusOf(const CellSource& source, const GroundProportions& ground) {
    if (source.daylight.skyRadius > 0) return source.daylight.skyRadius;
    const PixelGrid& heights = heightSource(source);
    // 2000 columns of 30 units by 1000 rows of 30 give 60000 / 10 = 6000.
    return std::max(heights.width * ground.column, heights.height * ground.row) / 10;
}

DaylightField daylightFieldOf(const CellSource& source, unsigned threads) {
    const PixelGrid& heights = heightSource(source);
    const GroundProportions ground = groundProportionsOf(source);
    const size_t points = static_cast<size_t>(heights.width) * static_cast<size_t>(heights.height);
    DaylightField field;
    field.width = heights.width;
    field.height = heights.height;
    // Heights that cannot be stood on the ground (a relief drawn flat or
    // infinitely tall) cast nothing.
    const bool standing = std::isfinite(ground.level);
    if (source.daylight.castShadows) {
        // One bit per light, all set at first, so a light whose shadows are not cast counts as
        // reaching each point.
        field.lit.assign(points, 0xff);
        const Light& light = source.light;
        if (standing && light.altitude > 0)
            for (int k = 0; k < lightCount(light); ++k)
                castShadows(heights, ground, azimuthOfLight(light, k), light.altitude, k, field.lit.data(), threads);
    }
    if (source.daylight.skyLight) {
        field.sky.assign(points, 1.0f);
        if (standing)
            skyView(heights, ground, skyRadiusOf(source, ground), kSkyDirections, field.sky.data(), threads);
    }
    return field;
}

const DaylightField* DaylightCache::update(const CellSource& source, unsigned threads) {
    if (!wantsDaylight(source)) return nullptr;
    const PixelGrid& heights = heightSource(source);
    // Centre, zoom and step are left out because the field is kept per grid point, so panning or
    // changing the stride reuses it.
    Key key{&heights, heights.width, heights.height, source.primaryGeneration, source.light, source.daylight,
            groundProportionsOf(source)};
    if (held_ && sameFields(key, key_)) return &field_;
    // Cleared before building, so that a build that throws cannot be taken for a match next time.
    held_ = false;
    // Releases the old arrays first, so that two fields need not fit in memory together.
    field_ = DaylightField{};
    try {
        field_ = daylightFieldOf(source, threads);
    } catch (const std::bad_alloc&) {
        field_ = DaylightField{};
        return nullptr;
    }
    key_ = key;
    held_ = true;
    return &field_;
}

void cellDaylightOf(const DaylightField& field, int lights, int32_t row, int32_t step, int32_t first, int32_t count,
                    double* const lit[4], double* sky) {
    const size_t width = static_cast<size_t>(field.width);
    // row + step must still be a row of the field. At width 100, row 2, step 2, cell 3 has its
    // corners at 206, 406, 208 and 408.
    const size_t near = static_cast<size_t>(row) * width, far = static_cast<size_t>(row + step) * width;
    for (int32_t k = 0; k < count; ++k) {
        const size_t a = static_cast<size_t>(first + k) * static_cast<size_t>(step);
        const size_t c = a + static_cast<size_t>(step);
        const size_t corners[] = {near + a, far + a, near + c, far + c};
        for (int light = 0; light < lights; ++light) {
            int reached = 0;
            if (field.lit.empty())
                reached = 4;
            else
                for (size_t corner : corners) reached += (field.lit[corner] >> light) & 1;
            // Three corners reached out of four give 0.75, which softens shadow edges. Only the
            // first lights rows of lit are written.
            lit[light][k] = reached * 0.25;
        }
        if (field.sky.empty()) {
            sky[k] = 1;
            continue;
        }
        double seen = 0;
        for (size_t corner : corners) seen += field.sky[corner];
        sky[k] = seen * 0.25;
    }
}
