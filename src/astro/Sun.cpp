// The sun: position for the observer and instant of an engine state, distance, diameter, rise and set.
#include "astro/Sun.h"

#include "astro/Calendar.h"

#include <cmath>

namespace {
constexpr double TropicalYearDays = 365.2422;
constexpr double SunSemiMajorAxisKm = 1.495985e8;
constexpr double SunDiameterAtSemiMajorAxisDegrees = 0.533128;
constexpr double KeplerToleranceRadians = 1e-7;
} // namespace

double SunMeanAnomaly(const TAstroState& s, double epochLongitude, double perigeeLongitude) {
    const double days =
        JulianDate(s.Month, s.Year, s.Day + HoursToUniversal(s, s.Hours) / 24.0) - EpochJulianDate;
    double m = days * TwoPi / TropicalYearDays + epochLongitude - perigeeLongitude;
    const double turns = std::trunc(m / TwoPi);
    m = m >= 0 ? m - TwoPi * turns : m - TwoPi * (turns - 1);
    return m;
}

double SunMeanAnomaly(double epochLongitude, double perigeeLongitude) {
    return SunMeanAnomaly(AstroState, epochLongitude, perigeeLongitude);
}

double SunTrueLongitude(TAstroState& state, double epochLongitude, double perigeeLongitude,
                        double eccentricity) {
    const double m = SunMeanAnomaly(state, epochLongitude, perigeeLongitude);
    // Kepler's equation E - e sin E = M by Newton's method.
    double e = m;
    for (;;) {
        const double d = e - eccentricity * std::sin(e) - m;
        if (std::fabs(d) <= KeplerToleranceRadians) break;
        e -= d / (1.0 - eccentricity * std::cos(e));
    }
    const double v =
        2.0 * std::atan(std::sqrt((1.0 + eccentricity) / (1.0 - eccentricity)) * std::tan(e / 2.0));
    state.SunTrueAnomaly = v;
    return NormRadians(v + perigeeLongitude);
}

double SunTrueLongitude(double epochLongitude, double perigeeLongitude, double eccentricity) {
    return SunTrueLongitude(AstroState, epochLongitude, perigeeLongitude, eccentricity);
}

double SunDiameterOf(double trueAnomaly) {
    return SunDiameterAtSemiMajorAxisDegrees * (1.0 + SunEccentricity * std::cos(trueAnomaly)) /
           (1.0 - SunEccentricity * SunEccentricity) * RadiansPerDegree;
}

void ComputeSun(TAstroState& s) {
    const double longitude = SunTrueLongitude(s, s.SunEpochLongitude, s.SunPerigee, SunEccentricity);
    const double ra = EclipticToRA(s, 0, longitude);
    const double dec = EclipticToDec(s, 0, longitude);
    const HorizonPosition p = HorizonCoordinates(s, dec, ra, s.Hours);
    s.Altitude = p.Altitude * 180.0 / Pi;
    s.Azimuth = p.Azimuth * 180.0 / Pi;
    s.SunAltitude = s.Altitude;
    s.SunAzimuth = s.Azimuth;
    s.SunRA = ra;
    s.SunDec = dec;
    s.SunDistance = (1.0 - s.SunEccentricitySquared) * SunSemiMajorAxisKm /
                    (1.0 + SunEccentricity * std::cos(s.SunTrueAnomaly)) * 1000.0;
}

void ComputeSun() {
    ComputeSun(AstroState);
}

void ComputeSunRiseSet(TAstroState& s) {
    constexpr double h0 = SunRiseSetAltitude;
    // The azimuth remembered before each trial: after a search it belongs to the trial before the last.
    double rememberedAzimuth = s.Azimuth;
    auto trial = [&](int minutes) {
        rememberedAzimuth = s.Azimuth;
        SetInstant(s, s.Day, s.Month, s.Year, minutes / 60.0);
        ComputeSun(s);
    };

    // Hourly rise search over 00:00 to 12:00 (12:00 included, so a rise between 11:00 and 12:00 is found).
    s.Altitude = -90;
    int k = 0;
    while (s.Altitude < h0 && k <= 720) {
        trial(k);
        if (s.Altitude < h0) k += 60;
    }
    const int riseHour = k / 60;
    if (s.Altitude < h0) {
        s.SunRise = 0;
        s.SunSet = 0;
        s.SunRiseAzimuth = 0;
        s.SunSetAzimuth = 0;
        return;
    }

    // Minute rise search in the hour before: the last whole minute still below the threshold.
    s.Altitude = -90;
    int j = 0;
    while (s.Altitude < h0 && j < 60 * riseHour) {
        trial(60 * (riseHour - 1) + j);
        if (s.Altitude < h0) ++j;
    }
    s.SunRise = (riseHour - 1) + (j - 1) / 60.0;
    s.SunRiseAzimuth = rememberedAzimuth;

    // Hourly set search from 12:00 on, up to 24 hours.
    s.Altitude = 90;
    k = 0;
    while (s.Altitude > h0 && k < 1440) {
        trial(720 + k);
        if (s.Altitude > h0) k += 60;
    }
    const int setHours = k / 60;

    // Minute set search from the hour before: the last whole minute still above the threshold.
    s.Altitude = 90;
    j = 0;
    while (s.Altitude > h0 && j < 60 * setHours + 720) {
        trial(60 * (setHours + 11) + j);
        if (s.Altitude > h0) ++j;
    }
    s.SunSet = setHours + 11 + (j - 1) / 60.0;
    s.SunSetAzimuth = rememberedAzimuth;
}

void ComputeSunRiseSet() {
    ComputeSunRiseSet(AstroState);
}
