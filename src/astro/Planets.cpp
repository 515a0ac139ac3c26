// The planets: place of any of the seven planets from 1980 mean elements; horizon place of a fixed star.
#include "astro/Planets.h"

#include "astro/Calendar.h"

#include <cctype>
#include <cmath>
#include <string>

namespace {
constexpr double Deg = RadiansPerDegree;
constexpr double DailyMotionOfOneYear = 0.017202791208627005525; // radians per day, 2 pi / 365.2422
constexpr double EarthPeriodYears = 1.00004;
constexpr double EarthEpochLongitude = 1.7249706844015165203;         // radians, 98.83354 degrees
constexpr double EarthPerihelion = 1.7906450330529879099;             // radians, 102.596403 degrees
constexpr double EarthEpochMinusPerihelion = -0.06567434865147138974; // radians
constexpr double EarthTwiceEccentricity = 0.033436;
constexpr double EarthEccentricity = 0.016718;
constexpr double EarthSemiLatusRectum = 0.999720508476; // astronomical units
constexpr double AstronomicalUnitKm = 1.495985e8;
constexpr double FixedObliquity = 0.40913805867057845; // radians, 23.441884 degrees
} // namespace

// Works out the heliocentric orbits of the planet and the earth from mean elements. It then takes
// their difference to get the geocentric ecliptic place, rotates that to equatorial with a fixed
// obliquity, and passes it to the horizon step, which uses the state's Hours.
void ComputePlanet(TAstroState& s, const PlanetElements& el) {
    const double node = el.NodeLongitude * Deg;
    const double inclination = el.Inclination * Deg;
    const double perihelion = el.PerihelionLongitude * Deg;
    const double epochLongitude = el.EpochLongitude * Deg;
    const double a = el.SemiMajorAxis;
    const double e = el.Eccentricity;
    // 1. Days since the epoch, universal time.
    const double days =
        JulianDate(s.Month, s.Year, s.Day + HoursToUniversal(s, s.Hours) / 24.0) - EpochJulianDate;
    // 2.-4. Mean anomaly term, heliocentric longitude, radius vector (astronomical units).
    double n = days * DailyMotionOfOneYear / el.PeriodYears;
    // Mean motion since the epoch, scaled by the period. For Mars, one day adds 0.0172028 /
    // 1.88089 = 0.009146 radians, about 0.524 degrees.
    WrapRadians(n);
    // Mean anomaly is n + epoch - perihelion. Adding 2e sin of it applies the first-order equation
    // of the centre.
    double l = 2.0 * e * std::sin(n + epochLongitude - perihelion) + n + epochLongitude;
    WrapRadians(l);
    // The radius vector from the conic a(1 - e squared) / (1 + e cos of the true anomaly).
    const double r = a * (1.0 - e * e) / (1.0 + e * std::cos(l - perihelion));
    // 5. The earth.
    double ne = days / EarthPeriodYears * DailyMotionOfOneYear;
    WrapRadians(ne);
    // The earth uses the same formulas with constants worked out in advance. The first is 2 ×
    // 0.016718, the second is 98.83354 - 102.596403 degrees, and EarthSemiLatusRectum is 1 -
    // 0.016718 squared with a = 1.
    double le = EarthTwiceEccentricity * std::sin(ne + EarthEpochMinusPerihelion) + ne + EarthEpochLongitude;
    WrapRadians(le);
    const double earthR = EarthSemiLatusRectum / (1.0 + EarthEccentricity * std::cos(le - EarthPerihelion));
    // 6. Heliocentric latitude.
    const double p = ArcSinRatio(1, std::sin(l - node) * std::sin(inclination));
    // 7. Longitude projected on the ecliptic.
    const double y = std::sin(l - node) * std::cos(inclination);
    const double x = std::cos(l - node);
    // Taking the angle of the absolute values gives 0 to pi/2. The signs of x and y then pick the
    // quadrant, and when both are positive q stays as it is.
    double q = Atan2Safe(std::fabs(x), std::fabs(y));
    if (y < 0 && x > 0)
        q = -q;
    else if (y > 0 && x < 0)
        q = Pi - q;
    else if (y < 0 && x < 0)
        q = -(Pi - q);
    const double lp = node + q;
    // 8. Projected radius.
    const double rp = r * std::cos(p);
    // 9. Geocentric longitude.
    double lambda = le + Pi + Atan2Safe(earthR - rp * std::cos(le - lp), rp * std::sin(le - lp));
    WrapRadians(lambda);
    // 10. Geocentric latitude, folded into -pi/2 to pi/2.
    double b = Atan2Safe(earthR * std::sin(lp - le), rp * TanSafe(p) * std::sin(lambda - lp));
    // Atan2Safe can return up to plus or minus pi, so this folds it into range. For example, 2.0
    // radians becomes 2.0 - pi, about -1.14.
    if (b > Pi / 2) b -= Pi;
    if (b < -Pi / 2) b += Pi;
    // 11. Equatorial, with the fixed obliquity.
    double ra = Atan2Safe(std::cos(lambda), std::sin(lambda) * std::cos(FixedObliquity) -
                                                TanSafe(b) * std::sin(FixedObliquity));
    WrapRadians(ra);
    const double dec = ArcSinRatio(1, std::sin(b) * std::cos(FixedObliquity) +
                                          std::cos(b) * std::sin(FixedObliquity) * std::sin(lambda));
    // 12. Horizon.
    HorizonFromEquatorial(s, dec * 180.0 / Pi, ra * 12.0 / Pi);
    // 13. Distance from the earth.
    s.PlanetDistance = std::sqrt(earthR * earthR + r * r - 2.0 * earthR * r * std::cos(l - le)) *
                       AstronomicalUnitKm * 1000.0;
}

void ComputePlanet(TAstroState& state, std::string_view name) {
    std::string lower(name);
    // The cast to unsigned char keeps negative char values out of tolower. The table names are
    // lower case, so "Mars" and "MARS" both match.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Linear search, and the first match is the one computed.
    for (const PlanetElements& el : PlanetTable) {
        if (el.Name == lower) {
            ComputePlanet(state, el);
            return;
        }
    }
}

void ComputePlanet(std::string_view name) {
    ComputePlanet(AstroState, name);
}

void HorizonFromEquatorial(TAstroState& state, double declinationDegrees, double rightAscensionHours) {
    const HorizonPosition p = HorizonCoordinates(state, declinationDegrees * Pi / 180.0,
                                                 rightAscensionHours * Pi / 12.0, state.Hours);
    state.Altitude = p.Altitude * 180.0 / Pi;
    state.Azimuth = p.Azimuth * 180.0 / Pi;
}

void HorizonFromEquatorial(double declinationDegrees, double rightAscensionHours) {
    HorizonFromEquatorial(AstroState, declinationDegrees, rightAscensionHours);
}
