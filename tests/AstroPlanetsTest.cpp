// Tests of the planets: places against reference figures, names, and the fixed-star conversion.
#include "astro/Calendar.h"
#include "astro/Planets.h"

#include <gtest/gtest.h>

namespace {

// Metres per astronomical unit. It turns the engine's PlanetDistance, in metres, into astronomical
// units.
constexpr double MetresPerAu = 1.495985e11;

// London, universal time; reference: topocentric apparent place from full planetary theories, no refraction.
struct PlanetCase {
    // Passed unchanged to ComputePlanet as the planet's name.
    const char* name;
    int year, month, day, hour;
    double altitude, azimuth, distanceAu;
};
// Two instants per planet: midsummer noon 2000 and a January night in 2020. Negative altitudes
// mean below London's horizon.
const PlanetCase PlanetCases[] = {
    {"mercury", 2000, 6, 21, 12, 54.968, 143.521, 0.64255},
    {"mercury", 2020, 1, 15, 22, -49.637, 302.046, 1.40488},
    {"venus", 2000, 6, 21, 12, 62.246, 172.924, 1.73263},
    {"venus", 2020, 1, 15, 22, -21.504, 277.845, 1.19074},
    {"mars", 2000, 6, 21, 12, 62.539, 172.475, 2.59635},
    {"mars", 2020, 1, 15, 22, -56.918, 31.675, 2.07399},
    {"jupiter", 2000, 6, 21, 12, 47.996, 231.845, 5.82545},
    {"jupiter", 2020, 1, 15, 22, -58.836, 330.094, 6.16569},
    {"saturn", 2000, 6, 21, 12, 45.395, 233.265, 9.96444},
    {"saturn", 2020, 1, 15, 22, -51.825, 310.555, 11.01626},
    {"uranus", 2000, 6, 21, 12, -34.445, 290.329, 19.27497},
    {"uranus", 2020, 1, 15, 22, 31.286, 247.959, 19.66285},
    {"neptune", 2000, 6, 21, 12, -45.263, 302.917, 29.28477},
    {"neptune", 2020, 1, 15, 22, -8.982, 271.286, 30.53462},
};

TEST(AstroPlanets, PlacesMatchReferenceFigures) {
    // The observer is set once. Each case then only moves the instant that ComputePlanet reads.
    SetObserver(0, 0, -0.1276, 51.5072);
    for (const PlanetCase& c : PlanetCases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.year);
        SetInstant(c.day, c.month, c.year, c.hour);
        ComputePlanet(c.name);
        // Unperturbed mean elements: within two degrees and 2.5% of the distance.
        EXPECT_NEAR(AstroState.Altitude, c.altitude, 2);
        EXPECT_NEAR(AstroState.Azimuth, c.azimuth, 2);
        EXPECT_NEAR(AstroState.PlanetDistance / MetresPerAu, c.distanceAu, c.distanceAu * 0.025);
    }
}

// These instants are closest approaches, where the planet is nearest the earth.
TEST(AstroPlanets, NearestApproaches) {
    SetObserver(0, 0, 0, 0);
    SetInstant(3, 6, 2020, 18); // Venus at inferior conjunction
    ComputePlanet("venus");
    EXPECT_NEAR(AstroState.PlanetDistance / MetresPerAu, 0.2886, 0.005);
    SetInstant(10, 6, 2019, 15); // Jupiter at opposition
    ComputePlanet("jupiter");
    EXPECT_NEAR(AstroState.PlanetDistance / MetresPerAu, 4.2844, 0.01);
}

TEST(AstroPlanets, NamesIgnoreLetterCaseAndUnknownNamesChangeNothing) {
    SetObserver(0, 0, 10, 45);
    SetInstant(1, 3, 2012, 21);
    ComputePlanet("mars");
    // A copy of the whole state after the lowercase call. The later calls must leave AstroState
    // equal to it.
    const TAstroState lower = AstroState;
    ComputePlanet("Mars");
    EXPECT_EQ(AstroState, lower);
    ComputePlanet("MARS");
    EXPECT_EQ(AstroState, lower);
    // A name that is not in the table and the empty name both leave AstroState unchanged.
    ComputePlanet("pluto");
    EXPECT_EQ(AstroState, lower);
    ComputePlanet("");
    EXPECT_EQ(AstroState, lower);
}

TEST(AstroPlanets, ResultsStayInRange) {
    SetObserver(-3, 0, -60, -35);
    for (int month = 1; month <= 12; ++month) {
        for (const PlanetElements& p : PlanetTable) {
            // The instant varies with the month: e.g. month 12 gives 15 December 2026 at hour
            // 20.4. The observer sits south and west, in zone -3.
            SetInstant(15, month, 1990 + 3 * month, month * 1.7);
            ComputePlanet(p.Name);
            EXPECT_GE(AstroState.BodyDec, -Pi / 2);
            EXPECT_LE(AstroState.BodyDec, Pi / 2);
            EXPECT_GE(AstroState.BodyRA, 0);
            // Right ascension lies in radians between 0 and 2π, both ends allowed. Azimuth lies in
            // degrees between 0 and 360.
            EXPECT_LE(AstroState.BodyRA, TwoPi);
            EXPECT_GE(AstroState.Azimuth, 0);
            EXPECT_LE(AstroState.Azimuth, 360);
            EXPECT_GT(AstroState.PlanetDistance, 0.25 * MetresPerAu);
        }
    }
}

TEST(AstroPlanets, FixedStarHeightIsNearTheLatitude) {
    // Polaris (J2000 right ascension 2h31m49s, declination 89.264 degrees) stands about as high as the pole.
    SetObserver(0, 0, -0.1276, 51.5072);
    SetInstant(1, 1, 2000, 3);
    // Declination is passed in degrees and right ascension in hours: 2h31m49s is about 2.5303 h.
    HorizonFromEquatorial(89.264, 2.5303);
    EXPECT_NEAR(AstroState.Altitude, 51.5072, 0.8);
    // An azimuth within 1.5 degrees of 0 or of 360 means due north.
    EXPECT_TRUE(AstroState.Azimuth < 1.5 || AstroState.Azimuth > 358.5);
}

} // namespace
