// The pure front of the engine: each call runs the engine on a fresh state of its own.
#include "astro/Sky.h"

#include "astro/Moon.h"
#include "astro/Sun.h"

#include <cmath>

namespace {

// Read only, so shared by every thread; each call copies it.
constexpr TAstroState FreshState = InitialAstroState();

// A fresh state with the observer set and, when given, the instant, in universal time (zone 0).
TAstroState StateFor(const SkyObserver& observer) {
    // The copy is the only state this call writes, so concurrent calls never touch one another's
    // fields.
    TAstroState s = FreshState;
    // SetObserver takes height, longitude, latitude in that order, which is the reverse of the
    // order SkyObserver declares them in.
    SetObserver(s, 0, observer.HeightMetres, observer.LongitudeDegrees, observer.LatitudeDegrees);
    return s;
}

// The one-argument form leaves the instant unset. PlanetRiseSet uses it because it hands its own
// start and span to the engine instead.
TAstroState StateFor(const SkyObserver& observer, const SkyInstant& instant) {
    TAstroState s = StateFor(observer);
    // SetInstant takes day, month, year, hours, while SkyInstant is declared year, month, day.
    SetInstant(s, instant.Day, instant.Month, instant.Year, instant.UniversalHours);
    return s;
}

} // namespace

SkyInstant InstantOf(const SYSTEMTIME& universal) {
    return {universal.wYear, universal.wMonth, universal.wDay,
            universal.wHour + universal.wMinute / 60.0 + universal.wSecond / 3600.0};
}

SkyInstant InstantOfSerial(DateSerial universal) {
    // As SetUniversalInstant for a zone of 0 hours.
    const double day = std::floor(universal);
    // Using floor rather than truncation keeps the time of day in 0 to 24 for negative serials.
    // For example, -1.25 gives day -2 and 0.75 × 24 = 18 hours, while 45000.75 gives day 45000 and
    // 18 hours.
    const CalendarDate date = DecodeDateSerial(day);
    return {date.Year, date.Month, date.Day, (universal - day) * 24};
}

SunPlace SunAt(const SkyObserver& observer, const SkyInstant& instant) {
    TAstroState s = StateFor(observer, instant);
    ComputeSun(s);
    SunPlace p;
    p.AltitudeDegrees = s.Altitude;
    p.AzimuthDegrees = s.Azimuth;
    p.RightAscensionRadians = s.SunRA;
    p.DeclinationRadians = s.SunDec;
    p.DistanceMetres = s.SunDistance;
    // The diameter is derived from the true anomaly that ComputeSun just stored, so it must come
    // after that call.
    p.DiameterRadians = SunDiameterOf(s.SunTrueAnomaly);
    return p;
}

MoonPlace MoonAt(const SkyObserver& observer, const SkyInstant& instant) {
    TAstroState s = StateFor(observer, instant);
    ComputeMoon(s);
    MoonPlace p;
    p.AltitudeDegrees = s.Altitude;
    p.AzimuthDegrees = s.Azimuth;
    p.RightAscensionRadians = s.MoonRA;
    p.DeclinationRadians = s.MoonDec;
    p.DistanceMetres = s.MoonDistance;
    p.DiameterRadians = s.MoonDiameter;
    p.ParallaxRadians = s.MoonParallax;
    p.IlluminatedPercent = s.MoonIllumination;
    p.AgeDays = s.MoonAge;
    p.Waxing = s.MoonWaxing;
    // The geocentric place: the moon's geocentric ecliptic position on the observer's horizon.
    const double ra = EclipticToRA(s, s.MoonGeoLatitude, s.MoonGeoLongitude);
    const double dec = EclipticToDec(s, s.MoonGeoLatitude, s.MoonGeoLongitude);
    // HorizonCoordinates returns radians and reads the observer from s. The conversion below puts
    // the result in degrees like the topocentric fields.
    const HorizonPosition geocentric = HorizonCoordinates(s, dec, ra, s.Hours);
    p.GeocentricAltitudeDegrees = geocentric.Altitude * 180.0 / Pi;
    p.GeocentricAzimuthDegrees = geocentric.Azimuth * 180.0 / Pi;
    return p;
}

PlanetPlace PlanetAt(const PlanetElements& planet, const SkyObserver& observer, const SkyInstant& instant) {
    TAstroState s = StateFor(observer, instant);
    ComputePlanet(s, planet);
    return {s.Altitude, s.Azimuth, s.PlanetDistance};
}

HorizonPlace StarAt(double declinationDegrees, double rightAscensionHours, const SkyObserver& observer,
                    const SkyInstant& instant) {
    TAstroState s = StateFor(observer, instant);
    // HorizonFromEquatorial leaves its result in s.Altitude and s.Azimuth, which are read on the
    // next line.
    HorizonFromEquatorial(s, declinationDegrees, rightAscensionHours);
    return {s.Altitude, s.Azimuth};
}

RiseSetHours RiseSet(RiseSetBody body, const SkyObserver& observer, const SkyDay& day) {
    // This does not go through StateFor, because the day's own zone is needed. The rise and set
    // hours then come out on that zone's clock.
    TAstroState s = FreshState;
    SetObserver(s, day.ZoneHours, observer.HeightMetres, observer.LongitudeDegrees, observer.LatitudeDegrees);
    // Noon is only a starting instant; the searches for rise and set replace the hours with their
    // own trials.
    SetInstant(s, day.Day, day.Month, day.Year, 12);
    if (body == RiseSetBody::Moon) {
        // The moon's times come back as a returned value. The sun's times are read from the state
        // fields below.
        const MoonRiseSetHours moon = ComputeMoonRiseSet(s, false);
        return {moon.Rise, moon.Set};
    }
    ComputeSunRiseSet(s);
    return {s.SunRise, s.SunSet};
}

PlanetCrossings PlanetRiseSet(const PlanetElements& planet, const SkyObserver& observer, DateSerial start,
                              double spanHours) {
    TAstroState s = StateFor(observer);
    return FindPlanetCrossings(s, planet, start, spanHours);
}
