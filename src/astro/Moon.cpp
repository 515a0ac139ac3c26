// The moon: position, distance, diameter, parallax and phase for an engine state's observer and instant; rise
// and set.
#include "astro/Moon.h"

#include "astro/Calendar.h"
#include "astro/Sun.h"

#include <cmath>

namespace {
constexpr double Deg = RadiansPerDegree;
constexpr double MeanDailyMotion = 13.1763966 * Deg;   // radians per day
constexpr double PerigeeDailyMotion = 0.1114041 * Deg; // radians per day
constexpr double NodeDailyMotion = 0.0529539 * Deg;    // radians per day
constexpr double Evection = 1.2739 * Deg;
constexpr double AnnualEquation = 0.1858 * Deg;
constexpr double ThirdCorrection = 0.37 * Deg;
constexpr double EquationOfCentre = 6.2886 * Deg;
constexpr double FourthCorrection = 0.214 * Deg;
constexpr double Variation = 0.6583 * Deg;
constexpr double NodeCorrection = 0.16 * Deg;
constexpr double Eccentricity = 0.0549;
constexpr double SemiMajorAxisKm = 384401;
constexpr double SynodicMonthDays = 29.5306;
constexpr double EarthRadiusKm = 6378.16;
constexpr double EarthRadiusMetres = 6378140;
constexpr double PolarAxisRatio = 0.996647;
constexpr double ArcMinute = Pi / 10800;                            // radians
constexpr double SunLongitudeRatePerMinute = 1.1946382783768753e-5; // radians per minute
} // namespace

void ComputeMoon(TAstroState& s) {
    // 1. Days since the epoch, universal time.
    const double days =
        JulianDate(s.Month, s.Year, s.Day + HoursToUniversal(s, s.Hours) / 24.0) - JulianDate(0, 1980, 0);
    // 2. The sun.
    const double ms = SunMeanAnomaly(s, s.SunEpochLongitude, s.SunPerigee);
    const double ls = SunTrueLongitude(s, s.SunEpochLongitude, s.SunPerigee, SunEccentricity);
    s.SunLongitude = ls;
    // 3.-5. Mean longitude, mean anomaly, node.
    const double l = NormRadians(MeanDailyMotion * days + s.MoonEpochLongitude);
    const double mm = NormRadians(l - PerigeeDailyMotion * days - s.MoonEpochPerigee);
    const double n = NormRadians(s.MoonEpochNode - NodeDailyMotion * days);
    // 6.-9. Evection, annual equation, third correction, corrected anomaly, equation of the centre.
    const double ev = Evection * std::sin(2.0 * (l - ls) - mm);
    const double ae = AnnualEquation * std::sin(ms);
    const double a3 = ThirdCorrection * std::sin(ms);
    const double mc = mm + ev - ae - a3;
    const double ec = EquationOfCentre * std::sin(mc);
    // 10. Distance.
    const double relative = (1.0 - Eccentricity * Eccentricity) / (1.0 + Eccentricity * std::cos(mc + ec));
    s.MoonDistance = SemiMajorAxisKm * (1.0 - Eccentricity * Eccentricity) /
                     (1.0 + Eccentricity * std::cos(mc + ec)) * 1000.0;
    // 11.-13. Fourth correction, corrected longitude, variation, true longitude.
    const double a4 = FourthCorrection * std::sin(2.0 * mc);
    const double lc = l + ev + ec - ae + a4;
    const double v = Variation * std::sin(2.0 * (lc - ls));
    const double lt = lc + v;
    // 14.-15. Node and ecliptic position.
    const double nc = n - NodeCorrection * std::sin(ms);
    s.MoonLongitude = nc + Atan2Safe(std::cos(lt - nc), std::sin(lt - nc) * std::cos(s.MoonInclination));
    s.MoonLatitude = ArcSinRatio(1, std::sin(lt - nc) * std::sin(s.MoonInclination));
    s.MoonGeoLongitude = s.MoonLongitude;
    s.MoonGeoLatitude = s.MoonLatitude;
    // 16. Phase.
    s.MoonIllumination = (1.0 - std::cos(lt - ls)) * 50.0;
    const double p = NormRadians(lt - ls);
    s.MoonAge = p * SynodicMonthDays / TwoPi;
    s.MoonWaxing = p < Pi;
    // 17. Diameters and parallax.
    s.MoonDiameter = s.MoonDiameterAtMean / relative;
    s.SunDiameter = SunDiameterOf(s.SunTrueAnomaly);
    s.MoonParallax = s.MoonParallaxAtMean / relative;
    // 18. Geocentric equatorial.
    const double a = EclipticToRA(s, s.MoonLatitude, s.MoonLongitude);
    const double d = EclipticToDec(s, s.MoonLatitude, s.MoonLongitude);
    // 19. Hour angle, radians.
    const double hourAngleHours = NormHours(LocalSiderealTime(s, s.Hours) - a * 12.0 / Pi);
    const double h = hourAngleHours * Pi / 12.0;
    // 20. Observer's geocentric place.
    const double u = std::atan(PolarAxisRatio * TanSafe(s.Latitude));
    const double k = s.Height / EarthRadiusMetres;
    const double sinPart = PolarAxisRatio * std::sin(u) + k * std::sin(s.Latitude);
    const double cosPart = std::cos(u) + k * std::cos(s.Latitude);
    // 21. Distance in earth radii.
    const double r = SemiMajorAxisKm * (1.0 - Eccentricity * Eccentricity) /
                     (1.0 + Eccentricity * std::cos(mc + ec)) / EarthRadiusKm;
    // 22. Parallax in right ascension.
    const double da = Atan2Safe(r * std::cos(d) - cosPart * std::cos(h), cosPart * std::sin(h));
    const double hp = NormRadians(h + da);
    // 23. Topocentric declination and right ascension.
    const double dt =
        std::atan(std::cos(hp) * (r * std::sin(d) - sinPart) / (r * std::cos(d) * std::cos(h) - cosPart));
    const double at = a - da;
    // 24. Topocentric ecliptic position.
    s.MoonLongitude = NormRadians(
        Atan2Safe(std::cos(at), TanSafe(dt) * std::sin(s.Obliquity) + std::sin(at) * std::cos(s.Obliquity)));
    s.MoonLatitude = ArcSinRatio(1, std::sin(dt) * std::cos(s.Obliquity) -
                                        std::cos(dt) * std::sin(s.Obliquity) * std::sin(at));
    // 25. Motions per minute.
    s.MoonLongitudeRate = (0.55 + 0.06 * std::cos(mc)) * ArcMinute;
    s.MoonLatitudeRate = 0.05 * std::cos(lt - nc) * ArcMinute;
    s.SunLongitudeRate = SunLongitudeRatePerMinute;
    // 26. Horizon.
    const HorizonPosition pos = HorizonCoordinates(s, dt, at, s.Hours);
    s.MoonRA = at;
    s.MoonDec = dt;
    s.Altitude = pos.Altitude * 180.0 / Pi;
    s.Azimuth = pos.Azimuth * 180.0 / Pi;
}

void ComputeMoon() {
    ComputeMoon(AstroState);
}

MoonRiseSetHours ComputeMoonRiseSet(TAstroState& s, bool tomorrow) {
    const int day = s.Day, month = s.Month, year = s.Year;
    int workDay = day, workMonth = month, workYear = year;
    if (tomorrow) {
        const CalendarDate next = DateOfOrdinalDay(OrdinalDay(year, month, day) + 1, year);
        workDay = next.Day;
        workMonth = next.Month;
        workYear = next.Year;
    }
    auto trial = [&](double hours) {
        SetInstant(s, workDay, workMonth, workYear, hours);
        ComputeMoon(s);
    };
    auto up = [&] { return s.Altitude >= MoonRiseSetAltitude; };
    auto restore = [&] {
        s.Day = day;
        s.Month = month;
        s.Year = year;
    };

    // Hourly scan 00:00 to 24:00; a later crossing of the same kind replaces an earlier one.
    int riseHour = 0, setHour = 0;
    bool crossed = false;
    trial(0);
    bool wasUp = up();
    for (int hour = 1; hour <= 24; ++hour) {
        trial(hour);
        const bool isUp = up();
        if (wasUp && !isUp) {
            setHour = hour - 1;
            crossed = true;
        } else if (!wasUp && isUp) {
            riseHour = hour - 1;
            crossed = true;
        }
        wasUp = isUp;
    }
    MoonRiseSetHours result;
    // Up (or down) at every hourly trial: neither rise nor set.
    if (!crossed) {
        restore();
        return result;
    }

    // Rise: the first whole minute at which the moon is up; minute 60 is the next whole hour.
    s.Altitude = -90;
    int j = 0;
    for (; j <= 60; ++j) {
        trial(riseHour + j / 60.0);
        if (up()) break;
    }
    if (!up()) {
        restore();
        return result;
    }
    result.Rise = riseHour + j / 60.0;

    // Set: the first whole minute at which the moon is no longer up.
    s.Altitude = 90;
    int k = 0;
    for (;; ++k) {
        trial(setHour + k / 60.0);
        if (!up() || k == 60) break;
    }
    result.Set = setHour + k / 60.0;
    restore();
    return result;
}

MoonRiseSetHours ComputeMoonRiseSet(bool tomorrow) {
    return ComputeMoonRiseSet(AstroState, tomorrow);
}
