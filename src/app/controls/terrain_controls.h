#pragma once

#include <string>

#include "app/controls/view_state.h"

// The keys that read the relief as terrain: colours by height (c), true
// scale (t, then p and l), the light (the brackets, the braces, m) and the
// legend (k). Each change leaves its console line in view.message.

// Offers the built-in ramps for the view's heights, and the colour file's
// after them when there is one; the choice stays where it was, or is the
// picture's own colours if it no longer exists.
void offerRamps(ViewState& view, const ColourRamp* fileRamp);
// After the heights were read again: the ramps offered for them, their
// pixels' ground proportions, and at true scale the divisor of the new
// heights at the same exaggeration (or the stretched relief, if they have no
// true scale).
void followNewHeights(ViewState& view);
// Shows the ramp offered under name ("terrain", or the colour file's
// path), or the picture's own colours for an empty name.
void chooseRamp(ViewState& view, const std::string& name);
void cycleRamp(ViewState& view);

void toggleTrueScale(ViewState& view);
// p (more) and l (less): the divisor's step as ever, or at true scale the
// next exaggeration of the ladder.
void stepRelief(ViewState& view, bool more);
// Whether the view could be drawn at true scale, and at what divisor.
bool viewTrueScaleDivisor(const ViewState& view, double& divisor, std::string& why);
// Draws the view at true scale, at the exaggeration of
// view.exaggerationStep, if it can be.
void startAtTrueScale(ViewState& view);

void turnLight(ViewState& view, double degrees);
void raiseLight(ViewState& view, double degrees);
void toggleMultidirectionalLight(ViewState& view);
// o and u: the shadows the light casts, and the sky light; either shades
// the relief when it comes on.
void toggleShadows(ViewState& view);
void toggleSkyLight(ViewState& view);

void toggleLegend(ViewState& view);

// How the relief's heights start: at true scale, where the heights have
// one, exaggerated as proportionedExaggerationStep says (the default) or
// exactly (--true-scale); or stretched from lowest to highest
// (--stretched).
enum class ScaleAtStart { Proportioned, TrueScale, Stretched };

// The run's start: colours by the ramp named (a built-in one, or fileRamp,
// named by its path, offered after them), the light, and the scale. At
// true scale the exaggeration's line is left in view.message; where
// --true-scale cannot be, why. They are kept in view.start, which key 0
// comes back to.
void startTerrain(ViewState& view, const std::string& rampName, const ColourRamp* fileRamp, const Light& light,
                  ScaleAtStart scale);

// What a fresh start brings back of these: the ramp, the light and the
// scale of view.start; the ramps offered, the legend and what was said stay.
void restoreTerrainStart(ViewState& view);

// The console's lines for the view's colours and light, newline included.
std::string rampLine(const ViewState& view);
std::string lightLine(const Light& light);
