#pragma once

#include <string>

#include "app/controls/view_state.h"
#include "daylight/sun_position.h"
#include "grid/pixel_grid.h"

// The sun of --sun: the light set to where the sun stands at a time over
// the middle of the heights, moved on by < and >.

// The place the sun is seen from, the middle of heights on WGS 84, into
// clock with the time; false with why for heights not placed on the globe.
bool startSunClock(const PixelGrid& heights, const ZonedTime& time, SunClock& clock, std::string& why);

// The light that stands where the clock's sun does, four lights or one as
// light is.
Light sunLight(const SunClock& clock, const Light& light);

// "sun at 2027-06-21 16:00 +02:00: azimuth 236.2, altitude 54.3 degrees",
// with "below the horizon, " before the azimuth when it is; newline
// included.
std::string sunLine(const SunClock& clock);

// < and >: the clock moved by minutes and the light with it, the line left
// in view.message; without a clock, a line saying so.
void moveSunClock(ViewState& view, int minutes);
