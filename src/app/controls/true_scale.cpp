/*
 * Turns a grid's ground size and height range into the divisor that draws it at true scale, and
 * maps whole-number steps to exaggerations on a fixed ladder. Callers keep the step and divide the
 * true divisor by exaggerationAt of it.
 */
#include "app/controls/true_scale.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "read/heights_note.h"
#include "survey/grid_heights.h"

namespace {

// Both ways from 1 by the same readable steps.
constexpr double kLadder[] = {1.0 / 100, 1.0 / 50, 1.0 / 20, 1.0 / 10, 1.0 / 5, 1.0 / 3, 1.0 / 2, 1.0 / 1.5, 1,
                              1.5,       2,        3,        5,        10,       20,      50,      100};
constexpr int kSteps = static_cast<int>(std::size(kLadder));

}  // namespace

bool trueScaleDivisor(const PixelGrid& heights, double& divisor, std::string& why) {
    if (!heights.isElevation()) {
        why = "a picture's heights are not lengths";
        return false;
    }
    if (!heights.groundScale.known) {
        why = heights.groundScale.reason;
        return false;
    }
    const ElevationRange& range = heights.elevation;
    const double span = (range.high - range.low) * metresPerHeightUnit(range.unit);
    // Written as a negation so that a NaN span is refused too. On each refusal divisor is left
    // untouched.
    if (!range.hasValues || !(span > 0)) {
        why = "the heights are flat";
        return false;
    }
    // Pixels 30 m wide and a span of 1000 m give 255 * 30 / 1000 = 7.65.
    divisor = 255 * heights.groundScale.x / span;
    return true;
}

// Clamping keeps the index inside the ladder: -5 gives 1/100 and 99 gives 100.
double exaggerationAt(int step) { return kLadder[clampedExaggerationStep(step)]; }

int unitExaggerationStep() {
    return static_cast<int>(std::find(std::begin(kLadder), std::end(kLadder), 1.0) - kLadder);
}

int clampedExaggerationStep(int step) { return std::clamp(step, 0, kSteps - 1); }

int proportionedExaggerationStep(const PixelGrid& heights) {
    constexpr double kOpening[] = {1, 1.5, 2, 3, 5, 10};
    constexpr double kLeastReliefToGround = 1.0 / 50;
    double exaggeration = 1;
    double divisor = 0;
    std::string why;
    if (trueScaleDivisor(heights, divisor, why)) {
        const ElevationRange& range = heights.elevation;
        const double relief = (range.high - range.low) * metresPerHeightUnit(range.unit);
        const double ground =
            std::max(heights.width * heights.groundScale.x, heights.height * heights.groundScale.y);
        for (double candidate : kOpening) {
            exaggeration = candidate;
            // Relief of 800 m over 100 km of ground needs 2000 m: x2 gives 1600, x3 gives 2400, so
            // 3 is taken. If even 10 falls short, 10 stays.
            if (relief * candidate >= kLeastReliefToGround * ground) break;
        }
    }
    // The search compares exactly, so each opening value must also stand in kLadder, written the
    // same way.
    return static_cast<int>(std::find(std::begin(kLadder), std::end(kLadder), exaggeration) - kLadder);
}

std::string exaggerationLine(double exaggeration) {
    return "relief x" + shortNumber(exaggeration) + " of true scale\n";
}
