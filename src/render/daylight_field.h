#pragma once

#include <cstdint>
#include <vector>

#include "daylight/ground_lines.h"
#include "render/cell_source.h"

// What the daylight of a source's heights comes to at each point, worked out
// over the whole grid before any cell is shaded: the lights that reach the
// point and the share of the sky it sees.
struct DaylightField {
    int32_t width = 0;
    int32_t height = 0;
    // Bit k of a point's byte is set where light k of the source's light
    // reaches it; empty without shadows.
    std::vector<uint8_t> lit;
    // The point's sky-view factor; empty without sky light.
    std::vector<float> sky;
};

// How the source's heights stand on the ground: as true scale takes them
// (the pixel's ground size, the heights' unit in metres), or for heights
// without a ground size the relief as drawn, a level 1 / heightDivisor of a
// column.
GroundProportions groundProportionsOf(const CellSource& source);
// Whether heights have a ground size, as true scale takes it.
inline bool standsOnGround(const PixelGrid& heights) { return heights.isElevation() && heights.groundScale.known; }

// The sky's radius the source asks for, in ground units: its own, or a
// tenth of the heights' longer side.
double skyRadiusOf(const CellSource& source, const GroundProportions& ground);

// The daylight of the source's heights on up to `threads` threads, for its
// light (each of four, for a multidirectional one) and the sky light it
// asks for. Throws std::bad_alloc when it does not fit in memory.
DaylightField daylightFieldOf(const CellSource& source, unsigned threads);

// Whether the source asks for any daylight.
inline bool wantsDaylight(const CellSource& source) {
    return source.shaded && (source.daylight.castShadows || source.daylight.skyLight);
}

// The daylight field of the latest source that asked for one, worked out
// again only when what it is made of changes: the heights, their size and
// generation, the light, the daylight asked for and the proportions.
class DaylightCache {
public:
    // The field for source, or nullptr when it asks for none (or when it
    // does not fit in memory: the cells are then shaded by their slopes).
    const DaylightField* update(const CellSource& source, unsigned threads);

private:
    struct Key {
        const PixelGrid* heights = nullptr;
        int32_t width = 0;
        int32_t height = 0;
        uint64_t generation = 0;
        Light light;
        Daylight daylight;
        GroundProportions ground;
    };
    Key key_{};
    bool held_ = false;
    DaylightField field_;
};

// The share of a cell each light reaches and of the sky it sees, for the
// cells along grid row `row` whose corners A are at columns 0, step, 2 step...
// from cell `first` on, count of them: the means over the cell's four
// corners. lit[k] and sky take count values each; rows of a field without
// shadows or sky light leave 1.
void cellDaylightOf(const DaylightField& field, int lights, int32_t row, int32_t step, int32_t first, int32_t count,
                    double* const lit[4], double* sky);
