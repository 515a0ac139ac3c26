// Tests of the sun: position against reference ephemeris figures, rise and set, polar day and night.
#include "astro/Calendar.h"
#include "astro/Sun.h"

#include <gtest/gtest.h>

namespace {

constexpr double Degrees = 180.0 / Pi;

// Universal instants; reference: apparent place of date from a full planetary theory, no refraction.
struct SunCase {
    int year, month, day;
    double hoursUt, latitude, longitude;
    double ra, dec, altitude, azimuth; // degrees
    double distanceKm;
};
const SunCase SunCases[] = {
    {2000, 1, 1, 12, 51.5072, -0.1276, 281.2782, -23.0351, 15.4531, 179.0941, 147099951},
    {1992, 10, 13, 0, 51.5072, -0.1276, 198.3788, -7.7860, -46.1941, 4.7247, 149244147},
    {2000, 6, 21, 12, 51.5072, -0.1276, 90.4421, 23.4362, 61.9254, 178.8661, 152029058},
    {2010, 9, 23, 6, 51.5072, -0.1276, 180.1078, -0.0480, 1.0512, 91.3993, 150117715},
    {2024, 12, 21, 15.5, 51.5072, -0.1276, 270.2837, -23.4403, 1.9512, 226.9746, 147161522},
    {1985, 3, 15, 20, 51.5072, -0.1276, 355.5764, -1.9169, -18.3572, 291.1399, 148812065},
    {2000, 3, 21, 9, 0, 0, 0.9662, 0.4181, 43.2177, 89.4263, 149033156},
    {2015, 7, 4, 3, -33.8688, 151.2093, 102.8853, 22.9079, 31.4240, 343.6282, 152087719},
    {2018, 12, 1, 17, 40.7128, -74.006, 247.7683, -21.8653, 27.3260, 183.8917, 147505007},
};

TEST(AstroSun, PositionMatchesReferenceEphemeris) {
    for (const SunCase& c : SunCases) {
        SCOPED_TRACE(testing::Message()
                     << c.year << "-" << c.month << "-" << c.day << " " << c.hoursUt << "h");
        // A zone of 2 hours must not change the universal instant.
        SetObserver(2, 0, c.longitude, c.latitude);
        SetInstant(c.day, c.month, c.year, c.hoursUt + 2);
        ComputeSun();
        const TAstroState& s = AstroState;
        EXPECT_NEAR(s.SunRA * Degrees, c.ra, 0.05);
        EXPECT_NEAR(s.SunDec * Degrees, c.dec, 0.01);
        EXPECT_NEAR(s.Altitude, c.altitude, 0.05);
        EXPECT_NEAR(s.Azimuth, c.azimuth, 0.05);
        EXPECT_NEAR(s.SunDistance / 1000, c.distanceKm, c.distanceKm * 2e-4);
        EXPECT_EQ(s.SunAltitude, s.Altitude);
        EXPECT_EQ(s.SunAzimuth, s.Azimuth);
        // The true anomaly's diameter: about half a degree, largest in January.
        EXPECT_NEAR(SunDiameterOf(s.SunTrueAnomaly) * Degrees, 0.533128 * 149.6e6 / c.distanceKm, 0.0005);
    }
}

// Local civil hours; reference: sun centre at -0.833 degrees (standard refraction and semi-diameter). The
// engine's -0.71 degree threshold and whole-minute steps keep it within a few minutes of that.
struct RiseSetCase {
    int year, month, day;
    double latitude, longitude, zoneHours;
    double rise, set;
};
const RiseSetCase RiseSetCases[] = {
    {2000, 3, 21, 0, 0, 0, 6.0638, 18.1721},
    {2000, 6, 21, 51.5074, -0.1278, 0, 3.7189, 20.3584},
    {2000, 12, 21, 51.5074, -0.1278, 0, 8.0653, 15.8935},
    {2015, 7, 4, -33.8688, 151.2093, 10, 7.0148, 16.9687},
    {2018, 12, 1, 40.7128, -74.006, -5, 7.0108, 16.4882},
    {2022, 2, 10, 64.1466, -21.9426, 0, 9.6617, 17.7554},
    {2021, 9, 1, 35.6762, 139.6503, 9, 5.2206, 18.1512},
};

TEST(AstroSun, RiseAndSetMatchReferenceTimes) {
    for (const RiseSetCase& c : RiseSetCases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day << " at " << c.latitude);
        SetObserver(c.zoneHours, 0, c.longitude, c.latitude);
        SetInstant(c.day, c.month, c.year, 15.25);
        ComputeSunRiseSet();
        EXPECT_NEAR(AstroState.SunRise, c.rise, 3.0 / 60);
        EXPECT_NEAR(AstroState.SunSet, c.set, 3.0 / 60);
        EXPECT_EQ(AstroState.Day, c.day); // the date is kept
        EXPECT_EQ(AstroState.Month, c.month);
    }
}

TEST(AstroSun, RiseIsTheLastMinuteBelowAndSetTheLastMinuteAbove) {
    SetObserver(0, 0, 0, 0);
    SetInstant(21, 3, 2000, 0);
    ComputeSunRiseSet();
    const double rise = AstroState.SunRise, set = AstroState.SunSet;
    EXPECT_DOUBLE_EQ(rise, 6 + 4 / 60.0);
    EXPECT_DOUBLE_EQ(set, 18 + 9 / 60.0);
    EXPECT_NEAR(AstroState.SunRiseAzimuth, 89.6, 0.05);
    EXPECT_NEAR(AstroState.SunSetAzimuth, 270.6, 0.05);
    auto altitudeAt = [](double hours) {
        SetInstant(21, 3, 2000, hours);
        ComputeSun();
        return AstroState.Altitude;
    };
    EXPECT_LT(altitudeAt(rise), SunRiseSetAltitude);
    EXPECT_GE(altitudeAt(rise + 1 / 60.0), SunRiseSetAltitude);
    EXPECT_NEAR(AstroState.Azimuth, 89.6, 0.05);
    EXPECT_GT(altitudeAt(set), SunRiseSetAltitude);
    EXPECT_LE(altitudeAt(set + 1 / 60.0), SunRiseSetAltitude);

    SetObserver(0, 0, -0.1278, 51.5074);
    SetInstant(21, 6, 2000, 0);
    ComputeSunRiseSet();
    EXPECT_DOUBLE_EQ(AstroState.SunRise, 3 + 44 / 60.0);
    EXPECT_DOUBLE_EQ(AstroState.SunSet, 20 + 20 / 60.0);
}

TEST(AstroSun, PolarDayAndPolarNight) {
    SetObserver(1, 0, 20, 70);
    SetInstant(21, 6, 2000, 0);
    AstroState.Azimuth = 123.5; // the rise azimuth keeps what Azimuth held before the search
    ComputeSunRiseSet();
    EXPECT_DOUBLE_EQ(AstroState.SunRise, -1 - 1 / 60.0);
    EXPECT_DOUBLE_EQ(AstroState.SunSet, 35 + 2159 / 60.0);
    EXPECT_EQ(AstroState.SunRiseAzimuth, 123.5);

    SetInstant(21, 12, 2000, 0);
    ComputeSunRiseSet();
    EXPECT_EQ(AstroState.SunRise, 0);
    EXPECT_EQ(AstroState.SunSet, 0);
    EXPECT_EQ(AstroState.SunRiseAzimuth, 0);
    EXPECT_EQ(AstroState.SunSetAzimuth, 0);
}

TEST(AstroSun, RiseBetweenElevenAndNoonIsFound) {
    // On the equator the sun rises at 06:04 universal time; a zone of 5.5 hours puts it at 11:34.
    SetObserver(5.5, 0, 0, 0);
    SetInstant(21, 3, 2000, 0);
    ComputeSunRiseSet();
    EXPECT_DOUBLE_EQ(AstroState.SunRise, 11 + 34 / 60.0);
    EXPECT_DOUBLE_EQ(AstroState.SunSet, 23 + 39 / 60.0);
    EXPECT_NEAR(AstroState.SunRiseAzimuth, 89.6, 0.05);

    // A rise after 12:00 is still reported as none: at latitude 60 the sun rises near 09:00 universal time on
    // 21 December, 13:00 in a zone of 4 hours.
    SetObserver(4, 0, 0, 60);
    SetInstant(21, 12, 2000, 0);
    ComputeSunRiseSet();
    EXPECT_EQ(AstroState.SunRise, 0);
    EXPECT_EQ(AstroState.SunSet, 0);
    EXPECT_EQ(AstroState.SunRiseAzimuth, 0);
    EXPECT_EQ(AstroState.SunSetAzimuth, 0);
}

} // namespace
