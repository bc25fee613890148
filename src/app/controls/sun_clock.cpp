/*
 * Ties the light to a clock at a fixed place. startSunClock sets the place once and later moves
 * change only the time; azimuth and altitude are not stored in the clock but worked out from it at
 * each call, so light and line agree.
 */
#include "app/controls/sun_clock.h"

#include <cstdio>

#include "survey/ground_frame.h"

namespace {

SunPosition positionOf(const SunClock& clock) {
    return sunPositionAt(clock.time.unixSeconds, clock.latitude, clock.longitude);
}

}  // namespace

bool startSunClock(const PixelGrid& heights, const ZonedTime& time, SunClock& clock, std::string& why) {
    const GroundFrame frame(heights);
    double latitude = 0, longitude = 0;
    // Cells count from 0, so the middle of 4 columns is 1.5, between two cells.
    if (!frame.onMap() ||
        !frame.latLonOf(frame.mapOf((heights.width - 1) / 2.0, (heights.height - 1) / 2.0), latitude, longitude)) {
        why = "--sun needs a raster placed on the globe";
        return false;
    }
    clock = {true, time, latitude, longitude};
    return true;
}

Light sunLight(const SunClock& clock, const Light& light) {
    const SunPosition sun = positionOf(clock);
    return {sun.azimuth, sun.altitude, light.multidirectional};
}

std::string sunLine(const SunClock& clock) {
    const SunPosition sun = positionOf(clock);
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "azimuth %.1f, altitude %.1f degrees", sun.azimuth, sun.altitude);
    return "sun at " + zonedTimeText(clock.time) + ": " + (sun.altitude > 0 ? "" : "below the horizon, ") + numbers +
           "\n";
}

void moveSunClock(ViewState& view, int minutes) {
    if (!view.sun.set) {
        view.message = "no sun to move: --sun TIME sets one\n";
        return;
    }
    // Widened before the multiplication, so that a large count of minutes cannot overflow int; the
    // light and the line below need the new time.
    view.sun.time.unixSeconds += int64_t{minutes} * 60;
    view.light = sunLight(view.sun, view.light);
    view.message = sunLine(view.sun);
}
