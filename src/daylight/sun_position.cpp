/*
 * Works out the sun's azimuth and altitude from a Unix time and a place, and converts between
 * zoned date texts and Unix time. The solar part goes from the time to the sun's declination and
 * the equation of time, from these to the hour angle, and from that to the two angles. The text
 * part counts days with a pair of inverse calendar functions; parsing takes the zone's offset off
 * the local time and writing adds it back. Nothing is shared between calls.
 */
#include "daylight/sun_position.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSecondsPerDay = 86400;

double radians(double degrees) { return degrees * kPi / 180; }
double degrees(double radians) { return radians * 180 / kPi; }
// fmod keeps the sign of its first argument, so a negative remainder is lifted by one turn: -30 in
// a turn of 360 gives 330.
double wrapped(double degrees, double turn) {
    const double left = std::fmod(degrees, turn);
    return left < 0 ? left + turn : left;
}

// The refraction NOAA's calculator adds to the true altitude, in degrees.
double refractionAt(double altitude) {
    if (altitude > 85) return 0;
    const double t = std::tan(radians(altitude));
    double seconds = 0;
    if (altitude > 5)
        seconds = 58.1 / t - 0.07 / (t * t * t) + 0.000086 / std::pow(t, 5);
    else if (altitude > -0.575)
        seconds = 1735 + altitude * (-518.2 + altitude * (103.4 + altitude * (-12.79 + altitude * 0.711)));
    else
        seconds = -20.772 / t;
    // The curves give seconds of arc: at altitude 0 the middle one gives 1735, about 0.48 degree.
    return seconds / 3600;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian), after Howard
// Hinnant's days_from_civil.
int64_t daysFromCivil(int64_t year, int month, int day) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last in its year.
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    // March is month 0 here, and (153 m + 2) / 5 gives the days before month m: 31 for April, 306
    // for January.
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era is 400 years, or 146097 days. For 1970-01-01 the era is 4 and the day in it 135080,
    // which add up to 719468, so the result is 0.
    return era * 146097 + dayOfEra - 719468;
}

void civilFromDays(int64_t days, int64_t& year, int& month, int& day) {
    days += 719468;
    // Division truncates towards zero, so negative days are shifted first to round down and keep
    // dayOfEra within 0 to 146096.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    // Takes the leap days out before dividing by 365. On the era's last day, 146096 - 100 + 4 - 1
    // = 145999, which still gives year 399 and not 400.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = yearOfEra + era * 400 + (month <= 2);
}

int daysInMonth(int64_t year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month indexes the table, so it must be 1 to 12; parseZonedTime tests that before it
    // calls.
    return month == 2 && leap ? 29 : days[month - 1];
}

// count digits at text[at], as a number.
bool digits(const std::string& text, size_t& at, int count, int& value) {
    value = 0;
    for (int k = 0; k < count; ++k, ++at) {
        if (at >= text.size() || text[at] < '0' || text[at] > '9') return false;
        value = value * 10 + (text[at] - '0');
    }
    return true;
}

bool literal(const std::string& text, size_t& at, char c) {
    if (at >= text.size() || text[at] != c) return false;
    // Moves on only when the character matches, so a caller can also use this to try for an
    // optional one.
    ++at;
    return true;
}

}  // namespace

SunPosition sunPositionAt(int64_t unixSeconds, double latitude, double longitude) {
    // 2440587.5 is the Julian date of 1970-01-01T00:00Z.
    const double julianDay = static_cast<double>(unixSeconds) / kSecondsPerDay + 2440587.5;
    const double t = (julianDay - 2451545) / 36525;  // Julian centuries from J2000
    const double meanLongitude = wrapped(280.46646 + t * (36000.76983 + t * 0.0003032), 360);
    const double meanAnomaly = 357.52911 + t * (35999.05029 - 0.0001537 * t);
    const double eccentricity = 0.016708634 - t * (0.000042037 + 0.0000001267 * t);
    const double m = radians(meanAnomaly);
    const double centre = std::sin(m) * (1.914602 - t * (0.004817 + 0.000014 * t)) +
                          std::sin(2 * m) * (0.019993 - 0.000101 * t) + std::sin(3 * m) * 0.000289;
    const double omega = radians(125.04 - 1934.136 * t);
    const double apparentLongitude = meanLongitude + centre - 0.00569 - 0.00478 * std::sin(omega);
    const double meanObliquity = 23 + (26 + (21.448 - t * (46.815 + t * (0.00059 - t * 0.001813))) / 60) / 60;
    const double obliquity = radians(meanObliquity + 0.00256 * std::cos(omega));
    const double declination = std::asin(std::sin(obliquity) * std::sin(radians(apparentLongitude)));
    const double y = std::pow(std::tan(obliquity / 2), 2);
    const double l0 = radians(meanLongitude);
    const double equationOfTime =
        4 * degrees(y * std::sin(2 * l0) - 2 * eccentricity * std::sin(m) +
                    4 * eccentricity * y * std::sin(m) * std::cos(2 * l0) - 0.5 * y * y * std::sin(4 * l0) -
                    1.25 * eccentricity * eccentricity * std::sin(2 * m));
    const double minutesOfDay = wrapped(static_cast<double>(unixSeconds), kSecondsPerDay) / 60;
    // The sun crosses a degree of longitude in 4 minutes, so a place at 15 degrees east is 60
    // minutes ahead of Greenwich.
    const double trueSolarMinutes = wrapped(minutesOfDay + equationOfTime + 4 * longitude, 1440);
    // Degrees from solar noon, negative in the morning: 720 minutes give 0, 900 give 45.
    const double hourAngle = trueSolarMinutes / 4 < 0 ? trueSolarMinutes / 4 + 180 : trueSolarMinutes / 4 - 180;
    const double phi = radians(latitude);
    // Rounding can carry the sum just past 1 or -1, where acos would return NaN.
    const double cosZenith = std::clamp(std::sin(phi) * std::sin(declination) +
                                            std::cos(phi) * std::cos(declination) * std::cos(radians(hourAngle)),
                                        -1.0, 1.0);
    const double zenith = std::acos(cosZenith);
    SunPosition sun;
    sun.trueAltitude = 90 - degrees(zenith);
    sun.altitude = sun.trueAltitude + refractionAt(sun.trueAltitude);
    const double across = std::cos(phi) * std::sin(zenith);
    // At a pole or with the sun overhead every azimuth is the same; north.
    const double cosAzimuth =
        across != 0 ? std::clamp((std::sin(phi) * cosZenith - std::sin(declination)) / across, -1.0, 1.0) : -1;
    const double fromSouth = degrees(std::acos(cosAzimuth));
    // acos cannot tell east from west, so the hour angle decides: 90 from south becomes 270 in the
    // afternoon and 90 in the morning. The fallback cosine of -1 gives 180 from south, which comes
    // out as 0 either way.
    sun.azimuth = hourAngle > 0 ? wrapped(fromSouth + 180, 360) : wrapped(540 - fromSouth, 360);
    return sun;
}

bool parseZonedTime(const std::string& text, ZonedTime& time) {
    size_t at = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!digits(text, at, 4, year) || !literal(text, at, '-') || !digits(text, at, 2, month) ||
        !literal(text, at, '-') || !digits(text, at, 2, day) || !literal(text, at, 'T') ||
        !digits(text, at, 2, hour) || !literal(text, at, ':') || !digits(text, at, 2, minute))
        return false;
    // Seconds may be left out and then stay 0, but a colon here must be followed by two digits.
    if (at < text.size() && text[at] == ':' && (!literal(text, at, ':') || !digits(text, at, 2, second)))
        return false;
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 || minute > 59 ||
        second > 59)
        return false;
    int zone = 0;
    if (literal(text, at, 'Z')) {
        zone = 0;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        const int sign = text[at++] == '-' ? -1 : 1;
        int zoneHours = 0, zoneMinutes = 0;
        if (!digits(text, at, 2, zoneHours)) return false;
        if (at < text.size()) {
            // The result is ignored because the colon is optional: +0530 and +05:30 read alike,
            // while +05: fails for want of digits.
            literal(text, at, ':');
            if (!digits(text, at, 2, zoneMinutes)) return false;
        }
        if (zoneHours > 14 || zoneMinutes > 59) return false;
        zone = sign * (zoneHours * 60 + zoneMinutes);
    } else {
        return false;
    }
    // Refuses trailing text. time is written only after this, so a refused text leaves it
    // untouched.
    if (at != text.size()) return false;
    const int64_t local = daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    // Zones east of Greenwich are ahead of UTC: 16:00 at +02:00 is 14:00 UTC.
    time.unixSeconds = local - int64_t{zone} * 60;
    time.zoneMinutes = zone;
    return true;
}

std::string zonedTimeText(const ZonedTime& time) {
    const int64_t local = time.unixSeconds + int64_t{time.zoneMinutes} * 60;
    // Rounds down for times before 1970 too: -1 gives day -1 and second 86399, not a negative time
    // of day.
    const int64_t days = (local >= 0 ? local : local - 86399) / 86400;
    const int64_t seconds = local - days * 86400;
    int64_t year = 0;
    int month = 0, day = 0;
    civilFromDays(days, year, month, day);
    // The sign is printed on its own, since -30 minutes has 0 whole hours and would lose it.
    const int zone = std::abs(time.zoneMinutes);
    char text[64];
    const int hour = static_cast<int>(seconds / 3600), minute = static_cast<int>(seconds / 60 % 60);
    const int second = static_cast<int>(seconds % 60);
    if (second != 0)
        std::snprintf(text, sizeof text, "%04lld-%02d-%02d %02d:%02d:%02d %c%02d:%02d", static_cast<long long>(year),
                      month, day, hour, minute, second, time.zoneMinutes < 0 ? '-' : '+', zone / 60, zone % 60);
    else
        std::snprintf(text, sizeof text, "%04lld-%02d-%02d %02d:%02d %c%02d:%02d", static_cast<long long>(year), month,
                      day, hour, minute, time.zoneMinutes < 0 ? '-' : '+', zone / 60, zone % 60);
    return text;
}
