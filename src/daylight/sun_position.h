#pragma once

#include <cstdint>
#include <string>

// Where the sun stands in the sky of a place at a time, by NOAA's solar
// position equations (those of its solar calculator, after Meeus'
// Astronomical Algorithms): good to about 0.01 degree between 1800 and 2100.
struct SunPosition {
    // Degrees clockwise from true north.
    double azimuth = 0;
    // Degrees above the horizon, as the sun is seen: the atmosphere's
    // refraction lifts it, by about half a degree at the horizon.
    double altitude = 0;
    // The same without the refraction.
    double trueAltitude = 0;
};

// At seconds since 1970-01-01T00:00Z (UTC, leap seconds not counted, as
// Unix time), seen from latitude and longitude in degrees (north and east
// positive).
SunPosition sunPositionAt(int64_t unixSeconds, double latitude, double longitude);

// A moment as ISO 8601 writes it with its zone: YYYY-MM-DDTHH:MM[:SS]
// followed by Z or an offset +HH:MM, -HH:MM, +HHMM or +HH.
struct ZonedTime {
    int64_t unixSeconds = 0;
    // The zone's offset from UTC, in minutes east.
    int zoneMinutes = 0;
};

// Reads text as such a moment; false for anything else, a day that is not
// in its month or a time past 23:59:59 among them.
bool parseZonedTime(const std::string& text, ZonedTime& time);

// The sun of a place at a time, as --sun sets it: unset until then.
struct SunClock {
    bool set = false;
    ZonedTime time;
    // Degrees on WGS 84, north and east positive.
    double latitude = 0;
    double longitude = 0;
};

// The moment in its own zone, "2027-06-21 16:00 +02:00", seconds written
// only when they are not 0.
std::string zonedTimeText(const ZonedTime& time);
