/*
 * Changes how the relief is coloured, scaled and lit by writing into the shared ViewState, and
 * leaves a console line in view.message for most changes. Colour is held as an index, rampChoice,
 * from which showChoice derives the ramp pointer. Scale is held in heightDivisor: at true scale it
 * is the divisor from viewTrueScaleDivisor over the current exaggeration, while stretchedDivisor
 * remembers the one to go back to. startTerrain offers the ramps before choosing among them, and
 * records in view.start what restoreTerrainStart puts back.
 */
#include "app/controls/terrain_controls.h"

#include <memory>

#include "app/console/console_text.h"
#include "app/controls/true_scale.h"
#include "read/heights_note.h"

namespace {

constexpr double kReliefIncrement = 0.5;

// ramp points into the vector that view.ramps holds, so this must follow every change of the list
// or the index, or ramp could be left pointing into a freed list.
void showChoice(ViewState& view) {
    view.ramp = view.rampChoice >= 0 ? &(*view.ramps)[static_cast<size_t>(view.rampChoice)] : nullptr;
}

// The exaggeration the screen shows, when the heights have a true scale.
void tellExaggeration(ViewState& view) {
    double divisor = 0;
    std::string why;
    // A smaller heightDivisor draws a taller relief, so a true divisor of 40 over a current 20
    // reads x2. Steps of the relief can land on 0, which is not divided by; message then keeps
    // what it held.
    if (view.heightDivisor != 0 && viewTrueScaleDivisor(view, divisor, why))
        view.message = exaggerationLine(divisor / view.heightDivisor);
}

}  // namespace

void offerRamps(ViewState& view, const ColourRamp* fileRamp) {
    const PixelGrid& heights = heightSource(view);
    auto ramps = std::make_shared<std::vector<ColourRamp>>();
    // Heights that state a unit, or that rise from below 0 to above it, have
    // a sea level.
    const ElevationRange& range = heights.elevation;
    const bool seaLevel = heights.isElevation() && (!range.unit.empty() || (range.low < 0 && range.high > 0));
    for (const std::string& name : builtInRampNames())
        ramps->push_back(builtInRamp(name, range, seaLevel));
    // Without a new file ramp, a list longer than the built-ins has the earlier one last. It is
    // copied before view.ramps is replaced, which may free the old list.
    if (fileRamp) ramps->push_back(*fileRamp);
    else if (view.ramps && view.ramps->size() > builtInRampNames().size()) ramps->push_back(view.ramps->back());
    view.ramps = ramps;
    if (view.rampChoice >= static_cast<int>(ramps->size())) view.rampChoice = -1;
    showChoice(view);
}

void followNewHeights(ViewState& view) {
    offerRamps(view, nullptr);
    view.rowSpacing = groundRowSpacing(heightSource(view));
    if (!view.trueScale) return;
    double divisor = 0;
    std::string why;
    if (viewTrueScaleDivisor(view, divisor, why)) {
        // The step is kept and only the divisor follows the heights: a new true divisor of 7.65 at
        // x2 gives 3.825.
        view.heightDivisor = divisor / exaggerationAt(view.exaggerationStep);
    } else {
        view.trueScale = false;
        view.heightDivisor = view.stretchedDivisor;
    }
}

void chooseRamp(ViewState& view, const std::string& name) {
    view.rampChoice = -1;
    // An empty name never enters the loop, so the choice stays -1; so does a name that matches
    // nothing.
    for (size_t k = 0; !name.empty() && k < view.ramps->size(); ++k)
        if ((*view.ramps)[k].name == name) view.rampChoice = static_cast<int>(k);
    showChoice(view);
}

void cycleRamp(ViewState& view) {
    if (!view.ramps) return;
    // With three ramps the choice runs -1, 0, 1, 2 and back to -1, the picture's own colours.
    view.rampChoice = view.rampChoice + 1 < static_cast<int>(view.ramps->size()) ? view.rampChoice + 1 : -1;
    showChoice(view);
    view.message = rampLine(view);
}

bool viewTrueScaleDivisor(const ViewState& view, double& divisor, std::string& why) {
    return trueScaleDivisor(heightSource(view), divisor, why);
}

void startAtTrueScale(ViewState& view) {
    double divisor = 0;
    std::string why;
    if (!viewTrueScaleDivisor(view, divisor, why)) return;
    // Call this only while the relief is stretched: at true scale it would save a true-scale
    // divisor as the stretched one, and toggling back would no longer restore the stretched
    // relief.
    view.stretchedDivisor = view.heightDivisor;
    view.trueScale = true;
    view.heightDivisor = divisor / exaggerationAt(view.exaggerationStep);
}

void toggleTrueScale(ViewState& view) {
    double divisor = 0;
    std::string why;
    if (!viewTrueScaleDivisor(view, divisor, why)) {
        // The reason is given once; later presses leave message alone.
        if (!view.toldNoTrueScale) view.message = "no true scale: " + why + "\n";
        view.toldNoTrueScale = true;
        return;
    }
    if (view.trueScale) {
        view.trueScale = false;
        // Steps made at true scale changed only exaggerationStep and heightDivisor, so the
        // stretched relief returns as it was left.
        view.heightDivisor = view.stretchedDivisor;
        tellExaggeration(view);
        return;
    }
    startAtTrueScale(view);
    view.message = exaggerationLine(exaggerationAt(view.exaggerationStep));
}

void stepRelief(ViewState& view, bool more) {
    double divisor = 0;
    std::string why;
    if (view.trueScale && viewTrueScaleDivisor(view, divisor, why)) {
        view.exaggerationStep = clampedExaggerationStep(view.exaggerationStep + (more ? 1 : -1));
        const double exaggeration = exaggerationAt(view.exaggerationStep);
        // Computed afresh from the true divisor rather than scaled from the last value, so no
        // rounding builds up and a step at either end of the ladder changes nothing.
        view.heightDivisor = divisor / exaggeration;
        view.message = exaggerationLine(exaggeration);
        return;
    }
    // More relief means a smaller divisor, hence the minus sign.
    view.heightDivisor += more ? -kReliefIncrement : kReliefIncrement;
    tellExaggeration(view);
}

void turnLight(ViewState& view, double degrees) {
    view.light.azimuth = turnedAzimuth(view.light.azimuth, degrees);
    view.message = lightLine(view.light);
}

void raiseLight(ViewState& view, double degrees) {
    view.light.altitude = raisedAltitude(view.light.altitude, degrees);
    view.message = lightLine(view.light);
}

void toggleMultidirectionalLight(ViewState& view) {
    view.light.multidirectional = !view.light.multidirectional;
    view.message = lightLine(view.light);
}

void toggleShadows(ViewState& view) {
    view.daylight.castShadows = !view.daylight.castShadows;
    // Turning shadows on also turns shading on, but turning them off leaves the shading as it is.
    view.shaded = view.shaded || view.daylight.castShadows;
    view.message = view.daylight.castShadows ? "shadows on\n" : "shadows off\n";
}

void toggleSkyLight(ViewState& view) {
    view.daylight.skyLight = !view.daylight.skyLight;
    view.shaded = view.shaded || view.daylight.skyLight;
    view.message = view.daylight.skyLight ? "sky light on\n" : "sky light off\n";
}

void toggleLegend(ViewState& view) {
    view.legendShown = !view.legendShown;
    view.message = view.legendShown ? "legend shown\n" : "legend hidden\n";
}

void startTerrain(ViewState& view, const std::string& rampName, const ColourRamp* fileRamp, const Light& light,
                  ScaleAtStart scale) {
    offerRamps(view, fileRamp);
    chooseRamp(view, rampName);
    view.start.rampChoice = view.rampChoice;
    view.light = view.start.light = light;
    if (scale == ScaleAtStart::Stretched) return;
    // Proportioned uses the step already in view.exaggerationStep, so the caller must have set it
    // before this call.
    if (scale == ScaleAtStart::TrueScale) view.exaggerationStep = view.start.exaggerationStep = unitExaggerationStep();
    double divisor = 0;
    std::string why;
    if (!viewTrueScaleDivisor(view, divisor, why)) {
        if (scale == ScaleAtStart::TrueScale) view.message = "no true scale: " + why + "\n";
        // Only an explicit request for true scale has now been told why it failed; otherwise the
        // first toggle can still give the reason.
        view.toldNoTrueScale = scale == ScaleAtStart::TrueScale;
        return;
    }
    // Set only once a true scale is known to exist; until then a restore stays stretched.
    view.start.trueScale = true;
    startAtTrueScale(view);
    // The exaggeration chosen for the heights is news; the one asked for is not.
    if (scale == ScaleAtStart::Proportioned) view.message = exaggerationLine(exaggerationAt(view.exaggerationStep));
}

void restoreTerrainStart(ViewState& view) {
    view.trueScale = false;
    view.exaggerationStep = view.start.exaggerationStep;
    view.stretchedDivisor = kStartHeightDivisor;
    view.rampChoice = view.start.rampChoice;
    showChoice(view);
    view.light = view.start.light;
    view.daylight = view.start.daylight;
    view.sun = view.start.sun;
    // startAtTrueScale saves the current heightDivisor as the stretched one, so heightDivisor must
    // be back at its starting value before this function is called.
    if (view.start.trueScale) startAtTrueScale(view);
}

std::string rampLine(const ViewState& view) {
    if (!view.ramp) return "colours: the picture's own\n";
    if (isBuiltInRamp(view.ramp->name)) return "colours: " + view.ramp->name + " ramp\n";
    return "colours: ramp of " + escapedForConsole(view.ramp->name) + "\n";
}

std::string lightLine(const Light& light) {
    const std::string from = light.multidirectional ? "light from four directions about " : "light from ";
    return from + shortNumber(light.azimuth) + " degrees, " + shortNumber(light.altitude) + " degrees up\n";
}
