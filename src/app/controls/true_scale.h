#pragma once

#include <string>

#include "grid/pixel_grid.h"

// The relief at true scale: heights in the same ground units as the grid's
// x and y, so that a slope of 1 in 10 is drawn as one.

// Whether heights has a true scale, and the heightDivisor that draws it at
// exaggeration 1: 255 g / ((high - low) m), g the pixel's ground width (a
// column's step; rows are drawn at the pixel's ground height, as
// groundRowSpacing says) and m the metres of a height unit. Otherwise sets
// why ("not georeferenced", ...) and returns false.
bool trueScaleDivisor(const PixelGrid& heights, double& divisor, std::string& why);

// The exaggerations p and l step through at true scale, 1 reachable
// exactly: 1/100 to 1/1.5, 1, 1.5, 2, 3, 5, 10, 20, 50, 100.
double exaggerationAt(int step);
int unitExaggerationStep();
int clampedExaggerationStep(int step);

// The exaggeration a model with a true scale opens at: the smallest of 1,
// 1.5, 2, 3, 5 and 10 that makes its relief at least 1/50 of its ground's
// longer side, so that a wide flat country still shows its hills and a
// mountain stays as steep as it stands. The step of 1 without a true scale.
int proportionedExaggerationStep(const PixelGrid& heights);

// "relief xF of true scale", F with at most two decimals.
std::string exaggerationLine(double exaggeration);
