/*
 * Supplies what a mesh needs beyond its shape: a colour for each point of the height field,
 * colours for its cells, and its scale and place on the ground. The field has one point for every
 * view.step cells of the grid, so grid positions and pixel sizes are multiplied by the step.
 */
#include "app/offline/relief_surface.h"

#include <cmath>

#include "render/height_colours.h"

RgbPicture reliefPointColours(const ReliefView& view, const HeightField& field) {
    RgbPicture picture;
    picture.width = field.columns;
    picture.height = field.rows;
    // Three bytes a point, widened before multiplying so that a large field does not overflow 32
    // bits.
    picture.rgb.resize(static_cast<size_t>(field.columns) * static_cast<size_t>(field.rows) * 3);
    const HeightColours colours(view);
    const int32_t s = view.step;
    uint8_t* out = picture.rgb.data();
    for (int32_t r = 0; r < field.rows; ++r)
        for (int32_t c = 0; c < field.columns; ++c) {
            // With a step of 4, point (2, 3) takes the colour of cell (8, 12).
            const Sample sample = colours.cellSample(r * s, c * s);
            *out++ = sample.r;
            *out++ = sample.g;
            *out++ = sample.b;
        }
    return picture;
}

void paintCells(HeightField& field, const RgbPicture& pointColours) {
    field.cellColours.resize(field.keptCells.size());
    for (int32_t r = 0; r < field.cellRows(); ++r)
        for (int32_t c = 0; c < field.cellColumns(); ++c) {
            // The picture must be of this same field: point index 10 starts at byte 30.
            const uint8_t* rgb = &pointColours.rgb[3 * field.pointIndex(r, c)];
            field.cellColours[field.cellIndex(r, c)] = {rgb[0], rgb[1], rgb[2]};
        }
}

GroundPlacement reliefPlacement(const ReliefView& view, const HeightField& field) {
    const PixelGrid& heights = heightSource(view);
    const GroundScale& ground = heights.groundScale;
    const double across = ground.known ? ground.x : 1, up = ground.known ? ground.y : 1;
    GroundPlacement placement;
    placement.metresPerColumn = across * view.step;
    placement.metresPerRow = up * view.step;
    // Heights have one scale, so pixels that are not square use the geometric mean: 4 m by 9 m
    // gives 6, and a step of 2 with a spacing of 3 makes 4 m a unit.
    placement.metresPerHeight = std::sqrt(across * up) * view.step / field.spacing;
    const Georeferencing& map = heights.georeferencing;
    if (map.hasTransform) {
        // Grid row 0 is the picture's bottom row, the transform's last.
        const double column = 0.5, rowFromTop = heights.height - 0.5;
        // With 100 rows and a transform of {500, 10, 0, 2000, 0, -10}, column 0.5 and row 99.5
        // give 505, 1005.
        const auto& t = map.transform;
        placement.onMap = true;
        placement.mapX = t[0] + column * t[1] + rowFromTop * t[2];
        placement.mapY = t[3] + column * t[4] + rowFromTop * t[5];
        placement.crs = map.wkt;
    }
    return placement;
}
