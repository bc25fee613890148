#pragma once

#include "render/relief_view.h"
#include "solid/height_field.h"

// The field a printed solid of the view's relief is made from: the height
// source's points at the view's step over the cells a frame walks, kept
// where a frame draws the cell, at the proportions of the drawing units of
// the start-up view: x and y apart by the step, heights the drawing units'
// z turned upwards, so that the relief keys (p, l) and the step (v, b)
// shape it as on screen while the zoom and the centre change nothing; the
// lines of the layers shown, to be embossed. No cells give an empty field.
HeightField reliefField(const ReliefView& view);
