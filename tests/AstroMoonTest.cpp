// Tests of the moon: position and phase against reference figures, rise and set with their edge cases.
#include "astro/Calendar.h"
#include "astro/Moon.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Converts radians to degrees. Right ascension, declination and the diameters come back in
// radians, while Altitude and Azimuth are compared with the table directly in degrees.
constexpr double Degrees = 180.0 / Pi;

// Universal instants; reference: topocentric apparent place from a full lunar theory, no refraction,
// geocentric distance, illuminated fraction and age from the sun-moon elongation in longitude.
struct MoonCase {
    int year, month, day, hour, minute;
    double latitude, longitude;
    double ra, dec, altitude, azimuth; // degrees
    // The engine reports MoonDistance in metres, so these kilometres are compared after a division
    // by 1000. Illumination is a percentage and age is in days.
    double distanceKm, illuminationPercent, ageDays;
    // The expected MoonWaxing flag. The first row, at 99.999 percent, is already false, so a full
    // moon just past its peak counts as waning.
    bool waxing;
};
// The first two rows are the same instants that FullAndNewMoonOfJanuary2000 checks more tightly.
// The last two rows move the observer south and west of London.
const MoonCase MoonCases[] = {
    {2000, 1, 21, 4, 42, 51.5072, -0.1276, 121.9600, 19.0919, 28.2712, 265.4347, 360754, 99.999, 14.766,
     false},
    {2000, 1, 6, 18, 12, 51.5072, -0.1276, 286.2469, -21.5437, -18.0771, 257.8687, 404686, 0.020, 29.529,
     false},
    {2000, 6, 29, 2, 0, 51.5072, -0.1276, 58.7659, 14.9722, -1.0022, 64.0786, 364692, 10.892, 26.393, false},
    {2005, 5, 5, 5, 5, 51.5072, -0.1276, 6.6350, 0.2244, 14.0552, 107.9587, 377582, 11.121, 26.344, false},
    {2013, 11, 2, 22, 0, 51.5072, -0.1276, 210.0108, -13.4207, -49.2960, 332.8692, 372891, 0.501, 28.868,
     false},
    {2021, 8, 10, 14, 30, 51.5072, -0.1276, 166.3388, 10.6140, 48.2476, 195.3359, 380652, 4.876, 2.049, true},
    {1995, 2, 14, 9, 0, 51.5072, -0.1276, 132.1829, 11.6985, -20.4977, 324.8736, 389231, 98.393, 13.639,
     true},
    {2010, 3, 1, 0, 0, -33.8688, 151.2093, 163.7676, 2.7198, -45.6546, 232.7758, 358980, 99.725, 15.121,
     false},
    {2019, 7, 20, 20, 17, 28.5721, -80.648, 344.4046, -11.5038, -72.7746, 351.7561, 405458, 86.225, 18.335,
     false},
};

TEST(AstroMoon, PositionAndPhaseMatchReferenceFigures) {
    for (const MoonCase& c : MoonCases) {
        SCOPED_TRACE(testing::Message()
                     << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute);
        // The zone is 0, so the table's universal hours pass to SetInstant unchanged. Both calls
        // must come before ComputeMoon, which reads the shared AstroState.
        SetObserver(0, 0, c.longitude, c.latitude);
        SetInstant(c.day, c.month, c.year, c.hour + c.minute / 60.0);
        ComputeMoon();
        const TAstroState& s = AstroState;
        // The engine's few periodic terms hold the place to a few tenths of a degree and the distance to 2%.
        EXPECT_NEAR(NormRadians(s.MoonRA) * Degrees, c.ra, 0.25);
        EXPECT_NEAR(s.MoonDec * Degrees, c.dec, 0.25);
        EXPECT_NEAR(s.Altitude, c.altitude, 0.25);
        EXPECT_NEAR(s.Azimuth, c.azimuth, 0.25);
        // The tolerance is 2 percent of the reference, e.g. 360754 km gives about ±7215 km.
        EXPECT_NEAR(s.MoonDistance / 1000, c.distanceKm, c.distanceKm * 0.02);
        EXPECT_NEAR(s.MoonIllumination, c.illuminationPercent, 0.3);
        EXPECT_NEAR(s.MoonAge, c.ageDays, 0.05);
        EXPECT_EQ(s.MoonWaxing, c.waxing);
        // Diameter and parallax follow the distance.
        EXPECT_NEAR(s.MoonDiameter * s.MoonDistance, 0.5181 * RadiansPerDegree * 384401e3, 1);
        // Parallax and diameter share the same inverse distance, so their ratio is a fixed
        // constant and the tolerance can be tiny.
        EXPECT_NEAR(s.MoonParallax / s.MoonDiameter, 0.9507 / 0.5181, 1e-12);
        EXPECT_NEAR(s.SunDiameter * Degrees, 0.533, 0.01); // 0.524 in July to 0.542 in January
    }
}

TEST(AstroMoon, FullAndNewMoonOfJanuary2000) {
    SetObserver(0, 0, 0, 0);
    SetInstant(21, 1, 2000, 4 + 42 / 60.0);
    ComputeMoon();
    EXPECT_GT(AstroState.MoonIllumination, 99.99);
    EXPECT_NEAR(AstroState.MoonAge, 14.77, 0.005);
    EXPECT_FALSE(AstroState.MoonWaxing);
    // These tolerances are much tighter than the reference table's, so they pin the engine's own
    // figures. Even a small change to its terms will show up here.
    EXPECT_NEAR(AstroState.MoonDistance, 366676e3, 2e3);

    SetInstant(6, 1, 2000, 18 + 12 / 60.0);
    ComputeMoon();
    EXPECT_LT(AstroState.MoonIllumination, 0.001);
    // An age near 29.52 rather than 0 means the instant falls just before the age wraps back to
    // zero.
    EXPECT_NEAR(AstroState.MoonAge, 29.52, 0.005);
}

TEST(AstroMoon, DistanceStaysInItsRangeAndDiameterGrowsAsItShrinks) {
    SetObserver(0, 0, 0, 0);
    double nearest = 1e12, farthest = 0, diameterAtNearest = 0, diameterAtFarthest = 0;
    // Daily samples at 06:00 over 28 days cover almost a whole lunar month, so the nearest and
    // farthest samples lie far apart.
    for (int day = 1; day <= 28; ++day) {
        SetInstant(day, 3, 2011, 6);
        ComputeMoon();
        const double d = AstroState.MoonDistance;
        EXPECT_GT(d, 356000e3);
        EXPECT_LT(d, 407000e3);
        // The comma operator records the diameter of the very sample that set the new distance
        // extreme.
        if (d < nearest) nearest = d, diameterAtNearest = AstroState.MoonDiameter;
        if (d > farthest) farthest = d, diameterAtFarthest = AstroState.MoonDiameter;
    }
    EXPECT_GT(diameterAtNearest, diameterAtFarthest);
}

// At latitude 90 the latitude's cosine is zero, so this checks that the horizon conversion still
// gives finite numbers there.
TEST(AstroMoon, ObserverAtThePoleComputes) {
    SetObserver(0, 0, 0, 90);
    SetInstant(21, 1, 2000, 4.7);
    ComputeMoon();
    EXPECT_TRUE(std::isfinite(AstroState.Altitude));
    EXPECT_TRUE(std::isfinite(AstroState.Azimuth));
    EXPECT_TRUE(std::isfinite(AstroState.MoonDec));
    // From the pole the altitude is the declination.
    EXPECT_NEAR(AstroState.Altitude, AstroState.MoonDec * Degrees, 0.01);
}

// Local civil hours; reference: the moon's upper limb on the horizon under standard refraction.
struct RiseSetCase {
    int year, month, day;
    double latitude, longitude, zoneHours;
    // Local civil hours. A value of 0 means no such crossing on that day, as in the last row.
    double rise, set;
};
const RiseSetCase RiseSetCases[] = {
    {2000, 1, 21, 51.5074, -0.1278, 0, 17.0394, 8.0679},
    {2000, 6, 29, 51.5074, -0.1278, 0, 2.0198, 17.5873},
    {2015, 7, 4, -33.8688, 151.2093, 10, 19.4524, 8.2848},
    {2018, 12, 1, 40.7128, -74.006, -5, 0.7248, 13.6684},
    {2021, 9, 1, 35.6762, 139.6503, 9, 23.9684, 14.3036},
    {2005, 5, 5, 51.5074, -0.1278, 1, 4.4551, 17.1945},
    {2021, 9, 2, 35.6762, 139.6503, 9, 0, 15.1874}, // up at midnight, sets, does not rise again: rise 0
};

TEST(AstroMoon, RiseAndSetMatchReferenceTimes) {
    for (const RiseSetCase& c : RiseSetCases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day << " at " << c.latitude);
        // The zone goes in as the first argument, so the expected hours are local civil time.
        SetObserver(c.zoneHours, 0, c.longitude, c.latitude);
        SetInstant(c.day, c.month, c.year, 12);
        const MoonRiseSetHours m = ComputeMoonRiseSet(false);
        EXPECT_NEAR(m.Rise, c.rise, 3.0 / 60);
        EXPECT_NEAR(m.Set, c.set, 3.0 / 60);
        // ComputeMoonRiseSet steps through the day, yet afterwards the state's date must still be
        // the date it was given.
        EXPECT_EQ(AstroState.Day, c.day);
        EXPECT_EQ(AstroState.Month, c.month);
        EXPECT_EQ(AstroState.Year, c.year);
    }
}

// Overwrites the instant and the moon fields of AstroState and keeps the last observer set.
// Callers must set the state again before any other search.
double MoonAltitudeAt(int day, int month, int year, double hours) {
    SetInstant(day, month, year, hours);
    ComputeMoon();
    return AstroState.Altitude;
}

TEST(AstroMoon, RiseAndSetAreTheFirstMinutesAfterTheCrossing) {
    SetObserver(0, 0, -0.1278, 51.5074);
    SetInstant(21, 1, 2000, 0);
    const MoonRiseSetHours m = ComputeMoonRiseSet(false);
    // Results fall on whole minutes: 17:03 and 08:05. The rise is the first minute at or above
    // MoonRiseSetAltitude, and the set is the first minute below it.
    EXPECT_DOUBLE_EQ(m.Rise, 17 + 3 / 60.0);
    EXPECT_DOUBLE_EQ(m.Set, 8 + 5 / 60.0);
    EXPECT_LT(MoonAltitudeAt(21, 1, 2000, m.Rise - 1 / 60.0), MoonRiseSetAltitude);
    EXPECT_GE(MoonAltitudeAt(21, 1, 2000, m.Rise), MoonRiseSetAltitude);
    EXPECT_GE(MoonAltitudeAt(21, 1, 2000, m.Set - 1 / 60.0), MoonRiseSetAltitude);
    EXPECT_LT(MoonAltitudeAt(21, 1, 2000, m.Set), MoonRiseSetAltitude);
}

TEST(AstroMoon, RiseInTheLastMinuteOfAnHourIsFoundAtTheWholeHour) {
    SetObserver(0, 0, -0.1278, 51.5074);
    // Below the threshold at 01:59, above it at 02:00.
    ASSERT_LT(MoonAltitudeAt(29, 6, 2000, 1 + 59 / 60.0), MoonRiseSetAltitude);
    ASSERT_GE(MoonAltitudeAt(29, 6, 2000, 2), MoonRiseSetAltitude);
    SetInstant(29, 6, 2000, 0);
    const MoonRiseSetHours m = ComputeMoonRiseSet(false);
    EXPECT_DOUBLE_EQ(m.Rise, 2);
    EXPECT_NEAR(m.Set, 17.5873, 3.0 / 60);
}

TEST(AstroMoon, NoCrossingAtAllGivesNeitherRiseNorSet) {
    // At latitude 80 the moon stays up all of 20 January 2000 and stays down all of 5 January.
    SetObserver(0, 0, 0, 80);
    for (int day : {20, 5}) {
        SCOPED_TRACE(day);
        for (bool tomorrow : {false, true}) {
            // With tomorrow set, the instant is placed a day earlier, so the day searched is still
            // the given day. The stored date stays the earlier one.
            SetInstant(tomorrow ? day - 1 : day, 1, 2000, 7.5);
            const MoonRiseSetHours m = ComputeMoonRiseSet(tomorrow);
            EXPECT_EQ(m.Rise, 0);
            EXPECT_EQ(m.Set, 0);
            EXPECT_EQ(AstroState.Day, tomorrow ? day - 1 : day);
            EXPECT_EQ(AstroState.Month, 1);
            EXPECT_EQ(AstroState.Year, 2000);
        }
    }
    // A moon that rises and stays up keeps the set at 0.
    SetInstant(13, 1, 2000, 0);
    const MoonRiseSetHours m = ComputeMoonRiseSet(false);
    EXPECT_GT(m.Rise, 11);
    EXPECT_EQ(m.Set, 0);
}

TEST(AstroMoon, TomorrowCrossesTheYearEnd) {
    SetObserver(0, 0, -0.1278, 51.5074);
    SetInstant(1, 1, 2000, 0);
    const MoonRiseSetHours newYear = ComputeMoonRiseSet(false);
    SetInstant(31, 12, 1999, 0);
    // Searching tomorrow from 31 December 1999 must give exactly the results found for 1 January
    // 2000, across the year and month ends.
    const MoonRiseSetHours tomorrow = ComputeMoonRiseSet(true);
    EXPECT_EQ(tomorrow.Rise, newYear.Rise);
    EXPECT_EQ(tomorrow.Set, newYear.Set);
    EXPECT_EQ(AstroState.Day, 31);
    EXPECT_EQ(AstroState.Month, 12);
    EXPECT_EQ(AstroState.Year, 1999);
}

} // namespace
