#pragma once

#include <cstdint>

#include "terrain/colour_ramp.h"
#include "grid/pixel_grid.h"
#include "render/light.h"

// The divisor of z a run starts with, and the stretched relief goes back to.
constexpr double kStartHeightDivisor = 16;

// A water level over the relief: points below it stand at it, and cells
// whose corners all lie below it are drawn flat at it in water blue
// (render/height_colours.h), lit as flat ground is.
struct WaterLevel {
    bool shown = false;
    // In the heights' own unit (a picture's levels 0..255).
    double level = 0;
};

struct DaylightField;

// Light beyond each cell's slope, while the cells are shaded: the shadows the
// light casts, and the sky light, the shade taken by the share of the sky
// each point sees out to skyRadius ground units (0: a tenth of the heights'
// longer side). See render/daylight_field.h.
struct Daylight {
    bool castShadows = false;
    bool skyLight = false;
    double skyRadius = 0;
};

// What the cells of a frame are made of: every value their positions,
// colours and layout follow, with the values a run starts with. The cached
// arrays are built from this alone and kept while it stays the same,
// compared as a whole (render/same_fields.h), so a value the arrays must
// follow is added here and nowhere else. What only turns the cells as they
// are drawn belongs to ReliefView.
struct CellSource {
    // Grid column and row placed at the origin.
    double centerX = 0;
    double centerY = 0;
    // Grid cells per drawing unit; divides x, y and z.
    double cellsPerUnit = 128;
    // How many columns' width a row is high: a pixel's ground height over
    // its ground width where the heights have a ground size (twice as high
    // as wide for degrees at 60 degrees north), 1 otherwise.
    double rowSpacing = 1;
    // Further divisor of z alone.
    double heightDivisor = kStartHeightDivisor;
    // Cells span step x step samples; never below 1.
    int32_t step = 1;
    bool wireframe = false;
    // Cell colours hill-shaded (render/cell_geometry.h) by the light.
    bool shaded = false;
    Light light;
    Daylight daylight;
    // Colours by height from the ramp instead of the picture's own, when
    // there is one (render/height_colours.h).
    const ColourRamp* ramp = nullptr;
    WaterLevel water;
    // Colours always come from primaryGrid; heights from heightGrid when
    // there is one, else from primaryGrid too.
    const PixelGrid* primaryGrid = nullptr;
    const PixelGrid* heightGrid = nullptr;
    // Counts the times primaryGrid's samples were replaced in place, as a
    // reload does, so that what is built from them knows to follow.
    uint64_t primaryGeneration = 0;
    // What the daylight asked for comes to over heightSource, worked out by
    // whoever builds the cells (render/daylight_field.h) and null until then.
    const DaylightField* daylightField = nullptr;
};

// The grid the heights come from.
inline const PixelGrid& heightSource(const CellSource& source) {
    return source.heightGrid ? *source.heightGrid : *source.primaryGrid;
}

// The rowSpacing that draws the grid's pixels at their ground size.
inline double groundRowSpacing(const PixelGrid& heights) {
    const GroundScale& scale = heights.groundScale;
    return scale.known ? scale.y / scale.x : 1;
}

// Whether points without data are drawn: where a ramp gives them a colour.
inline bool drawsNoData(const CellSource& source) { return source.ramp && source.ramp->hasNoDataColour; }
