// Tests of the engine's pure front: the engine's own numbers to the last bit, the thread's engine state left
// alone, and two threads computing at once.
#include "astro/Sky.h"
#include "astro/Calendar.h"
#include "astro/Moon.h"
#include "astro/PlanetEvents.h"
#include "astro/Planets.h"
#include "astro/Sphere.h"
#include "astro/Sun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <latch>
#include <limits>
#include <thread>
#include <vector>

namespace {

constexpr double None = std::numeric_limits<double>::quiet_NaN(); // no reference figure

// Instants and places of the engine's own tests, given as the views give them to the engine: a local date,
// local hours and the zone's hours. Reference figures (degrees, from AstroSunTest and AstroMoonTest: full
// theories, no refraction) where those tests have them.
struct Case {
    const char* what;
    int year, month, day;
    double localHours, zoneHours;
    double latitude, longitude, heightMetres;
    double sunAltitude, moonAltitude;
};
const Case Cases[] = {
    {"London, noon of 1 January 2000", 2000, 1, 1, 12, 0, 51.5072, -0.1276, 0, 15.4531, None},
    {"London, midsummer, a zone of 2 hours", 2000, 6, 21, 14, 2, 51.5072, -0.1276, 0, 61.9254, None},
    {"Sydney, zone 10", 2015, 7, 4, 13, 10, -33.8688, 151.2093, 0, 31.4240, None},
    {"New York, zone -5", 2018, 12, 1, 12, -5, 40.7128, -74.006, 0, 27.3260, None},
    {"London, full moon", 2000, 1, 21, 4 + 42 / 60.0, 0, 51.5072, -0.1276, 0, None, 28.2712},
    {"London, waxing crescent", 2021, 8, 10, 14.5, 0, 51.5072, -0.1276, 0, None, 48.2476},
    {"Sydney, moon below, zone 10", 2010, 3, 1, 10, 10, -33.8688, 151.2093, 0, None, -45.6546},
    {"Cape Canaveral, zone -4", 2019, 7, 20, 16 + 17 / 60.0, -4, 28.5721, -80.648, 0, None, -72.7746},
    {"Apia, the local date a day ahead", 2026, 3, 21, 3 + 46 / 60.0, 13, -13.8333, -171.7667, 0, None, None},
    {"high ground, a quarter-hour zone", 1999, 12, 31, 23.5, 5.75, 27.7017, 85.3206, 3000, None, None},
};

SkyObserver CaseObserver(const Case& c) {
    return {c.latitude, c.longitude, c.heightMetres};
}

// The instant of a case as the front takes it: universal hours on the local date.
SkyInstant CaseInstant(const Case& c) {
    return {c.year, c.month, c.day, c.localHours - c.zoneHours};
}

// Puts the thread's engine state somewhere else entirely, so that a front that read it would go wrong.
void ElsewhereOnTheThread() {
    SetObserver(-7, 500, -120, -60);
    SetInstant(1, 1, 1950, 3);
    ComputeMoon();
}

TEST(SkyFront, SunAndMoonAreTheEnginesNumbers) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.what);
        SetObserver(c.zoneHours, c.heightMetres, c.longitude, c.latitude);
        SetInstant(c.day, c.month, c.year, c.localHours);
        ComputeSun();
        const TAstroState sun = AstroState;
        ComputeMoon();
        const TAstroState moon = AstroState;
        const double geoRA = EclipticToRA(moon.MoonGeoLatitude, moon.MoonGeoLongitude);
        const double geoDec = EclipticToDec(moon.MoonGeoLatitude, moon.MoonGeoLongitude);
        const HorizonPosition geocentric = HorizonCoordinates(geoDec, geoRA, moon.Hours);

        ElsewhereOnTheThread();
        const SunPlace s = SunAt(CaseObserver(c), CaseInstant(c));
        EXPECT_EQ(s.AltitudeDegrees, sun.Altitude);
        EXPECT_EQ(s.AzimuthDegrees, sun.Azimuth);
        EXPECT_EQ(s.RightAscensionRadians, sun.SunRA);
        EXPECT_EQ(s.DeclinationRadians, sun.SunDec);
        EXPECT_EQ(s.DistanceMetres, sun.SunDistance);
        EXPECT_EQ(s.DiameterRadians, moon.SunDiameter); // the moon's computation gives the sun's diameter
        if (!std::isnan(c.sunAltitude)) {
            EXPECT_NEAR(s.AltitudeDegrees, c.sunAltitude, 0.05);
        }

        const MoonPlace m = MoonAt(CaseObserver(c), CaseInstant(c));
        EXPECT_EQ(m.AltitudeDegrees, moon.Altitude);
        EXPECT_EQ(m.AzimuthDegrees, moon.Azimuth);
        EXPECT_EQ(m.RightAscensionRadians, moon.MoonRA);
        EXPECT_EQ(m.DeclinationRadians, moon.MoonDec);
        EXPECT_EQ(m.GeocentricAltitudeDegrees, geocentric.Altitude * 180.0 / Pi);
        EXPECT_EQ(m.GeocentricAzimuthDegrees, geocentric.Azimuth * 180.0 / Pi);
        EXPECT_EQ(m.DistanceMetres, moon.MoonDistance);
        EXPECT_EQ(m.DiameterRadians, moon.MoonDiameter);
        EXPECT_EQ(m.ParallaxRadians, moon.MoonParallax);
        EXPECT_EQ(m.IlluminatedPercent, moon.MoonIllumination);
        EXPECT_EQ(m.AgeDays, moon.MoonAge);
        EXPECT_EQ(m.Waxing, moon.MoonWaxing);
        if (!std::isnan(c.moonAltitude)) {
            EXPECT_NEAR(m.AltitudeDegrees, c.moonAltitude, 0.25);
        }
    }
    // Height lifts the observer: the moon's topocentric place moves, the sun's does not.
    const Case& high = Cases[std::size(Cases) - 1];
    SkyObserver sea = CaseObserver(high);
    sea.HeightMetres = 0;
    EXPECT_NE(MoonAt(sea, CaseInstant(high)).AltitudeDegrees,
              MoonAt(CaseObserver(high), CaseInstant(high)).AltitudeDegrees);
    EXPECT_EQ(SunAt(sea, CaseInstant(high)).AltitudeDegrees,
              SunAt(CaseObserver(high), CaseInstant(high)).AltitudeDegrees);
}

TEST(SkyFront, PlanetsAndStarsAreTheEnginesNumbers) {
    // London at midsummer noon 2000 (AstroPlanetsTest: Mars at 62.5 degrees, 2.60 astronomical units).
    const SkyObserver london{51.5072, -0.1276};
    const DateSerial noon = EncodeDateSerial(2000, 6, 21) + 0.5;
    for (const DateSerial at : {noon, noon + 0.3 + 1 / 7.0}) {
        for (const PlanetElements& planet : PlanetTable) {
            SCOPED_TRACE(std::string(planet.Name));
            SetObserver(0, 0, london.LongitudeDegrees, london.LatitudeDegrees);
            const double altitude = PlanetAltitudeAt(planet.Name, at);
            const TAstroState engine = AstroState;
            const PlanetCrossings crossings = FindPlanetCrossings(planet.Name, at, 24);

            ElsewhereOnTheThread();
            const PlanetPlace p = PlanetAt(planet, london, InstantOfSerial(at));
            EXPECT_EQ(p.AltitudeDegrees, altitude);
            EXPECT_EQ(p.AzimuthDegrees, engine.Azimuth);
            EXPECT_EQ(p.DistanceMetres, engine.PlanetDistance);
            const PlanetCrossings front = PlanetRiseSet(planet, london, at, 24);
            EXPECT_EQ(front.Rise, crossings.Rise);
            EXPECT_EQ(front.Set, crossings.Set);
            EXPECT_TRUE(front.Rise || front.Set); // no planet stays up or down all day in London
        }
    }
    const PlanetPlace mars = PlanetAt(PlanetTable[2], london, InstantOfSerial(noon));
    EXPECT_NEAR(mars.AltitudeDegrees, 62.539, 2);
    EXPECT_NEAR(mars.DistanceMetres / 1.495985e11, 2.59635, 2.59635 * 0.025);

    // Polaris and Sirius from Sydney at a universal instant with seconds.
    const SkyObserver sydney{-33.8688, 151.2093};
    const SYSTEMTIME universal{2015, 7, 6, 4, 3, 25, 40, 0};
    const double stars[][2] = {{89.2641, 2.5303}, {-16.7161, 6.7525}}; // degrees, hours
    for (const auto& star : stars) {
        SetObserver(0, 0, sydney.LongitudeDegrees, sydney.LatitudeDegrees);
        SetUniversalInstant(SystemTimeToSerial(universal));
        HorizonFromEquatorial(star[0], star[1]);
        const TAstroState engine = AstroState;
        ElsewhereOnTheThread();
        const HorizonPlace p =
            StarAt(star[0], star[1], sydney, InstantOfSerial(SystemTimeToSerial(universal)));
        EXPECT_EQ(p.AltitudeDegrees, engine.Altitude);
        EXPECT_EQ(p.AzimuthDegrees, engine.Azimuth);
    }
    // Polaris stands below the horizon of the southern sky, about as far as Sydney lies south.
    EXPECT_NEAR(StarAt(89.2641, 2.5303, sydney, InstantOf(universal)).AltitudeDegrees, -33.87, 0.8);
}

// Civil days of AstroSunTest with its reference rise and set (local hours, sun's centre at -0.833 degrees),
// and a polar day whose engine conventions the front keeps.
struct DayCase {
    int year, month, day;
    double latitude, longitude, zoneHours;
    double rise, set;
};
const DayCase DayCases[] = {
    {2000, 3, 21, 0, 0, 0, 6.0638, 18.1721},
    {2000, 6, 21, 51.5074, -0.1278, 0, 3.7189, 20.3584},
    {2015, 7, 4, -33.8688, 151.2093, 10, 7.0148, 16.9687},
    {2018, 12, 1, 40.7128, -74.006, -5, 7.0108, 16.4882},
    {2021, 9, 1, 35.6762, 139.6503, 9, 5.2206, 18.1512},
    {2000, 6, 21, 70, 20, 1, -1 - 1 / 60.0, 35 + 2159 / 60.0},
};

TEST(SkyFront, RiseAndSetAreTheEnginesNumbers) {
    for (const DayCase& c : DayCases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day << " at " << c.latitude);
        SetObserver(c.zoneHours, 0, c.longitude, c.latitude);
        SetInstant(c.day, c.month, c.year, 9.75);
        ComputeSunRiseSet();
        const double sunRise = AstroState.SunRise, sunSet = AstroState.SunSet;
        const MoonRiseSetHours moon = ComputeMoonRiseSet(false);
        const MoonRiseSetHours moonTomorrow = ComputeMoonRiseSet(true);

        ElsewhereOnTheThread();
        const SkyObserver observer{c.latitude, c.longitude};
        SkyDay day{c.year, c.month, c.day, c.zoneHours};
        const RiseSetHours sun = RiseSet(RiseSetBody::Sun, observer, day);
        EXPECT_EQ(sun.RiseHours, sunRise);
        EXPECT_EQ(sun.SetHours, sunSet);
        EXPECT_NEAR(sun.RiseHours, c.rise, 3.0 / 60);
        EXPECT_NEAR(sun.SetHours, c.set, 3.0 / 60);
        const RiseSetHours front = RiseSet(RiseSetBody::Moon, observer, day);
        EXPECT_EQ(front.RiseHours, moon.Rise);
        EXPECT_EQ(front.SetHours, moon.Set);
        AddDays(1, day.Day, day.Month, day.Year);
        const RiseSetHours next = RiseSet(RiseSetBody::Moon, observer, day);
        EXPECT_EQ(next.RiseHours, moonTomorrow.Rise);
        EXPECT_EQ(next.SetHours, moonTomorrow.Set);
    }
}

TEST(SkyFront, InstantsOfRecordsAndSerials) {
    const SYSTEMTIME t{2024, 2, 4, 29, 23, 59, 30, 999};
    const SkyInstant a = InstantOf(t);
    EXPECT_EQ(a.Year, 2024);
    EXPECT_EQ(a.Month, 2);
    EXPECT_EQ(a.Day, 29);
    EXPECT_EQ(a.UniversalHours, 23 + 59 / 60.0 + 30 / 3600.0); // milliseconds are not used
    // A serial goes by the day it falls in and the hours since that day's start, as SetUniversalInstant puts
    // it (so a serial before 1900 reads as a plain count of days).
    for (const DateSerial serial : {SystemTimeToSerial(t), -1.25}) {
        SetObserver(0, 0, 0, 0);
        SetUniversalInstant(serial);
        const SkyInstant b = InstantOfSerial(serial);
        EXPECT_EQ(b.Day, AstroState.Day);
        EXPECT_EQ(b.Month, AstroState.Month);
        EXPECT_EQ(b.Year, AstroState.Year);
        EXPECT_EQ(b.UniversalHours, AstroState.Hours);
    }
}

TEST(SkyFront, LeavesTheThreadsEngineStateAlone) {
    ElsewhereOnTheThread();
    SetProjection(50, 10, 20);
    double east = 0, north = 0;
    ProjectOrtho(-60, 130, east, north); // on the far side
    const TAstroState astro = AstroState;
    const TProjectionState projection = ProjectionState;
    ASSERT_TRUE(projection.FarSide);

    const Case& c = Cases[1];
    SunAt(CaseObserver(c), CaseInstant(c));
    MoonAt(CaseObserver(c), CaseInstant(c));
    PlanetAt(PlanetTable[4], CaseObserver(c), CaseInstant(c));
    StarAt(-16.7161, 6.7525, CaseObserver(c), CaseInstant(c));
    RiseSet(RiseSetBody::Sun, CaseObserver(c), {c.year, c.month, c.day, c.zoneHours});
    RiseSet(RiseSetBody::Moon, CaseObserver(c), {c.year, c.month, c.day, c.zoneHours});
    PlanetRiseSet(PlanetTable[0], CaseObserver(c), EncodeDateSerial(c.year, c.month, c.day), 48);
    TProjectionState own;
    GreatCircleBearing(own, 21.5, 40, c.latitude, c.longitude);

    EXPECT_EQ(AstroState, astro);
    EXPECT_EQ(ProjectionState.CentreLongitude, projection.CentreLongitude);
    EXPECT_EQ(ProjectionState.CentreLatitude, projection.CentreLatitude);
    EXPECT_EQ(ProjectionState.Radius, projection.Radius);
    EXPECT_EQ(ProjectionState.FarSide, projection.FarSide);
}

// Every number the front gives for the cases, in one order.
std::vector<double> EverythingFor(const std::vector<const Case*>& cases) {
    std::vector<double> out;
    for (const Case* c : cases) {
        const SunPlace s = SunAt(CaseObserver(*c), CaseInstant(*c));
        const MoonPlace m = MoonAt(CaseObserver(*c), CaseInstant(*c));
        out.insert(out.end(), {s.AltitudeDegrees, s.AzimuthDegrees, s.DistanceMetres, m.AltitudeDegrees,
                               m.AzimuthDegrees, m.GeocentricAltitudeDegrees, m.IlluminatedPercent});
        for (const PlanetElements& planet : PlanetTable) {
            const PlanetPlace p = PlanetAt(planet, CaseObserver(*c), CaseInstant(*c));
            out.insert(out.end(), {p.AltitudeDegrees, p.AzimuthDegrees, p.DistanceMetres});
        }
        for (const RiseSetBody body : {RiseSetBody::Sun, RiseSetBody::Moon}) {
            const RiseSetHours r = RiseSet(body, CaseObserver(*c), {c->year, c->month, c->day, c->zoneHours});
            out.insert(out.end(), {r.RiseHours, r.SetHours});
        }
    }
    return out;
}

TEST(SkyFront, TwoThreadsAtOnceGiveTheNumbersOfOneByOne) {
    std::vector<const Case*> forward, backward;
    for (const Case& c : Cases) forward.push_back(&c);
    backward.assign(forward.rbegin(), forward.rend());
    const std::vector<double> forwardAlone = EverythingFor(forward);
    const std::vector<double> backwardAlone = EverythingFor(backward);

    // Each thread runs its list several times over, the two lists in opposite orders, so that different
    // places and instants are computed at the same moment.
    constexpr int Rounds = 5;
    std::latch start(2);
    std::vector<std::vector<double>> first(Rounds), second(Rounds);
    const auto run = [&](const std::vector<const Case*>& cases, std::vector<std::vector<double>>& results) {
        start.arrive_and_wait();
        for (std::vector<double>& result : results) result = EverythingFor(cases);
    };
    std::thread a(run, std::cref(forward), std::ref(first));
    std::thread b(run, std::cref(backward), std::ref(second));
    a.join();
    b.join();
    for (int k = 0; k < Rounds; ++k) {
        EXPECT_EQ(first[std::size_t(k)], forwardAlone) << "round " << k;
        EXPECT_EQ(second[std::size_t(k)], backwardAlone) << "round " << k;
    }
}

} // namespace
