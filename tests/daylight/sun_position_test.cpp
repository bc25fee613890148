#include <cmath>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "daylight/sun_position.h"

namespace {

int64_t momentOf(const std::string& text) {
    ZonedTime time;
    EXPECT_TRUE(parseZonedTime(text, time)) << text;
    return time.unixSeconds;
}

}  // namespace

// At a solstice the sun stands at noon 90 - |latitude - declination| high,
// the declination the obliquity of the ecliptic (23.436 degrees in 2027),
// due south of a place north of it and due north of one south of it.
TEST(SunPosition, NoonAtTheSolsticesStandsWhereTheObliquityPutsIt) {
    constexpr double kObliquity = 23.436;
    const struct {
        const char* place;
        double latitude, longitude;
        const char* day;
        double declination;
    } cases[] = {
        {"Paris", 48.8566, 2.3522, "2027-06-21T00:00Z", kObliquity},
        {"Paris", 48.8566, 2.3522, "2027-12-22T00:00Z", -kObliquity},
        {"Sydney", -33.8688, 151.2093, "2027-12-21T12:00Z", -kObliquity},
        {"Quito", -0.1807, -78.4678, "2027-06-21T05:00Z", kObliquity},
        {"Boulder", 40.015, -105.2705, "2027-06-21T07:00Z", kObliquity},
        // Polar night: the sun stays below the horizon all day.
        {"Tromso", 69.6496, 18.956, "2027-12-21T23:00Z", -kObliquity},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.place << " " << c.day);
        const int64_t start = momentOf(c.day);
        SunPosition noon;
        noon.trueAltitude = -1000;
        for (int64_t minute = 0; minute < 24 * 60; ++minute) {
            const SunPosition sun = sunPositionAt(start + minute * 60, c.latitude, c.longitude);
            if (sun.trueAltitude > noon.trueAltitude) noon = sun;
        }
        EXPECT_NEAR(noon.trueAltitude, 90 - std::abs(c.latitude - c.declination), 0.1);
        const double towards = c.latitude > c.declination ? 180 : 0;
        EXPECT_NEAR(std::remainder(noon.azimuth - towards, 360), 0, 1.0);
        // The atmosphere lifts the sun most at the horizon.
        EXPECT_GT(noon.altitude, noon.trueAltitude);
        EXPECT_LT(noon.altitude - noon.trueAltitude, noon.trueAltitude > 10 ? 0.1 : 0.6);
    }
}

// The equation of time at its yearly extremes, as almanacs give it: true
// noon on the Greenwich meridian comes 16.4 minutes before 12:00 UTC about
// 3 November and 14.2 minutes after it about 11 February.
TEST(SunPosition, TrueNoonComesAsTheEquationOfTimeSays) {
    const struct {
        const char* day;
        double noonMinutes;
    } cases[] = {{"2027-11-03T00:00Z", 12 * 60 - 16.4}, {"2027-02-11T00:00Z", 12 * 60 + 14.2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        const int64_t day = momentOf(c.day);
        double noon = -1;
        for (int64_t second = 11 * 3600; second < 13 * 3600 && noon < 0; second += 10)
            if (sunPositionAt(day + second, 45, 0).azimuth >= 180) noon = second / 60.0;
        EXPECT_NEAR(noon, c.noonMinutes, 0.5);
    }
}

// At an equinox the sun rises due east and sets due west, everywhere.
TEST(SunPosition, AtTheEquinoxTheSunRisesInTheEastAndSetsInTheWest) {
    const int64_t day = momentOf("2027-09-23T00:00Z");
    for (double latitude : {-40.0, 0.0, 30.0, 52.0}) {
        SCOPED_TRACE(latitude);
        double rising = -1, setting = -1;
        double before = sunPositionAt(day, latitude, 0).trueAltitude;
        for (int64_t minute = 1; minute < 24 * 60; ++minute) {
            const SunPosition sun = sunPositionAt(day + minute * 60, latitude, 0);
            if (before < 0 && sun.trueAltitude >= 0) rising = sun.azimuth;
            if (before >= 0 && sun.trueAltitude < 0) setting = sun.azimuth;
            before = sun.trueAltitude;
        }
        EXPECT_NEAR(rising, 90, 0.5);
        EXPECT_NEAR(setting, 270, 0.5);
    }
}

TEST(ZonedTime, ReadsIsoTimesWithTheirZoneAndWritesThemBackInIt) {
    const struct {
        const char* text;
        int64_t unixSeconds;
        int zoneMinutes;
        const char* written;
    } good[] = {
        {"1970-01-01T00:00Z", 0, 0, "1970-01-01 00:00 +00:00"},
        {"2027-06-21T16:00+02:00", 1813586400, 120, "2027-06-21 16:00 +02:00"},
        {"2027-06-21T16:00:30+0200", 1813586430, 120, "2027-06-21 16:00:30 +02:00"},
        {"2027-03-01T02:30-05", 1803886200, -300, "2027-03-01 02:30 -05:00"},
        {"2028-02-29T23:59:59+05:45", 1835460899, 345, "2028-02-29 23:59:59 +05:45"},
    };
    for (const auto& c : good) {
        SCOPED_TRACE(c.text);
        ZonedTime time;
        ASSERT_TRUE(parseZonedTime(c.text, time));
        EXPECT_EQ(time.unixSeconds, c.unixSeconds);
        EXPECT_EQ(time.zoneMinutes, c.zoneMinutes);
        EXPECT_EQ(zonedTimeText(time), c.written);
    }
    for (const char* bad : {"", "2027-06-21T16:00", "2027-06-21 16:00Z", "2027-02-29T12:00Z", "2027-13-01T12:00Z",
                            "2027-06-21T24:00Z", "2027-06-21T16:60Z", "2027-06-21T16:00+2", "2027-06-21T16:00+15:00",
                            "2027-06-21T16:00Zulu", "27-06-21T16:00Z", "tomorrow"}) {
        ZonedTime time;
        EXPECT_FALSE(parseZonedTime(bad, time)) << bad;
    }
}
