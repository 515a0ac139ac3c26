// The pure front of the engine: the sun, the moon, a planet or a star for an observer and an instant of
// universal time, and rise and set, as plain values with their units in their names.
//
// Each call runs the engine on a state of its own, a copy of InitialAstroState on the caller's stack, through
// the engine's functions that take the state they work on. It neither reads nor writes the thread's
// AstroState or ProjectionState, and it shares nothing writable with another call, so any number of threads
// may call it at once and a result depends on its arguments alone. The numbers are the engine's own to the
// last bit: the front sets the fields and calls the functions that code naming AstroState does.
//
// The projection of Sphere.h is used the same way, with a TProjectionState of one's own.
#pragma once

#include "astro/Calendar.h"
#include "astro/PlanetEvents.h"
#include "astro/Planets.h"

// Where the sky is seen from.
struct SkyObserver {
    double LatitudeDegrees = 0;  // north positive
    double LongitudeDegrees = 0; // east positive
    double HeightMetres = 0;     // above sea level; only the moon's parallax uses it
};

// An instant of universal time: a calendar date and the hours of universal time from that date's midnight.
// The hours may lie outside 0 to 24 (1 June at -2 hours is 31 May 22:00). The engine counts sidereal time
// from the date given, so two spellings of one instant differ in the last digits; a caller that works from a
// local date gives that date and its local hours less the zone's hours, which is what the engine computes
// with when it is given the zone.
struct SkyInstant {
    int Year = 2000;
    int Month = 1; // 1-12
    int Day = 1;
    double UniversalHours = 0;
};
// The instant of a universal date-time record: its date, and its hours, minutes and seconds (milliseconds
// are not used).
SkyInstant InstantOf(const SYSTEMTIME& universal);
// The instant of a universal date serial: the date of its day and the hours of its time of day.
SkyInstant InstantOfSerial(DateSerial universal);

// A place in the observer's sky, geometric (no refraction).
struct HorizonPlace {
    double AltitudeDegrees = 0; // above the horizon
    double AzimuthDegrees = 0;  // from north through east, 0 to 360
};

struct SunPlace {
    double AltitudeDegrees = 0;
    double AzimuthDegrees = 0;        // from north through east, 0 to 360
    double RightAscensionRadians = 0; // 0 to 2 pi
    double DeclinationRadians = 0;
    double DistanceMetres = 0;  // from the earth's centre
    double DiameterRadians = 0; // apparent diameter
};

// The moon as seen from the observer (topocentric) unless said otherwise.
struct MoonPlace {
    double AltitudeDegrees = 0;
    double AzimuthDegrees = 0; // from north through east, 0 to 360
    double RightAscensionRadians = 0;
    double DeclinationRadians = 0;
    double GeocentricAltitudeDegrees = 0; // the moon seen from the earth's centre, on the observer's horizon
    double GeocentricAzimuthDegrees = 0;
    double DistanceMetres = 0;     // from the earth's centre
    double DiameterRadians = 0;    // apparent diameter
    double ParallaxRadians = 0;    // horizontal parallax
    double IlluminatedPercent = 0; // of the disc, 0 to 100
    double AgeDays = 0;            // since new moon
    bool Waxing = false;
};

struct PlanetPlace {
    double AltitudeDegrees = 0;
    double AzimuthDegrees = 0; // from north through east, 0 to 360
    double DistanceMetres = 0; // from the earth
};

SunPlace SunAt(const SkyObserver& observer, const SkyInstant& instant);
MoonPlace MoonAt(const SkyObserver& observer, const SkyInstant& instant);
// A planet of PlanetTable (or elements of one's own).
PlanetPlace PlanetAt(const PlanetElements& planet, const SkyObserver& observer, const SkyInstant& instant);
// A fixed point of the sky: a star at a declination (degrees) and right ascension (hours).
HorizonPlace StarAt(double declinationDegrees, double rightAscensionHours, const SkyObserver& observer,
                    const SkyInstant& instant);

// A civil day: a calendar date on the clock of a zone zoneHours ahead of universal time.
struct SkyDay {
    int Year = 2000;
    int Month = 1; // 1-12
    int Day = 1;
    double ZoneHours = 0;
};

enum class RiseSetBody { Sun, Moon };

// Rise and set, hours of the civil day's clock from its midnight; equal when there is neither.
struct RiseSetHours {
    double RiseHours = 0;
    double SetHours = 0;
};

// The sun's or the moon's rise and set on a civil day, found as the engine finds them (ComputeSunRiseSet,
// ComputeMoonRiseSet): to the minute, with their conventions for days without both (a sun that has not
// risen by noon gives 0 and 0; a polar day a rise before 0 and a set after 24 hours).
RiseSetHours RiseSet(RiseSetBody body, const SkyObserver& observer, const SkyDay& day);
// A planet's first rise and first set in the span after a universal date serial, as FindPlanetCrossings
// finds them (universal date serials, to the minute).
PlanetCrossings PlanetRiseSet(const PlanetElements& planet, const SkyObserver& observer, DateSerial start,
                              double spanHours = 24);
