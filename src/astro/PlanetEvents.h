// The planets over the coming hours: their place at an instant and their rise and set, found by an hourly
// scan of the altitude refined by bisection to the minute.
#pragma once

#include "astro/Calendar.h"

#include <optional>
#include <string_view>

struct PlanetElements;

// The altitude (degrees) at which a planet rises or sets: its centre on the apparent horizon, which
// refraction lifts by about 34 minutes of arc.
inline constexpr double PlanetHorizonDegrees = -0.57;

// Sets the state's instant to a universal date serial for its observer (Hours are local civil hours: the
// observer's ZoneHours are added).
void SetUniversalInstant(TAstroState& state, DateSerial universal);
void SetUniversalInstant(DateSerial universal);

// Computes the planet at a universal instant for the state's observer; gives its altitude in degrees
// (Azimuth and PlanetDistance as ComputePlanet leaves them).
double PlanetAltitudeAt(TAstroState& state, const PlanetElements& planet, DateSerial universal);
double PlanetAltitudeAt(TAstroState& state, std::string_view name, DateSerial universal);
double PlanetAltitudeAt(std::string_view name, DateSerial universal);

// The first rise and the first set of a planet in the span after the start (universal date serials, to
// the minute); empty when it does not happen in the span.
struct PlanetCrossings {
    std::optional<DateSerial> Rise;
    std::optional<DateSerial> Set;
};
// Scans the altitude every hour from the start through spanHours and refines each crossing of
// PlanetHorizonDegrees by bisection until its interval is under a minute; the crossing is the end of that
// interval on the far side of the horizon, rounded to the minute. A body that dips below and back within
// one hour is not seen (planets move far slower than that). Changes the state's instant and results.
PlanetCrossings FindPlanetCrossings(TAstroState& state, const PlanetElements& planet, DateSerial start,
                                    double spanHours = 24);
PlanetCrossings FindPlanetCrossings(TAstroState& state, std::string_view name, DateSerial start,
                                    double spanHours = 24);
PlanetCrossings FindPlanetCrossings(std::string_view name, DateSerial start, double spanHours = 24);
