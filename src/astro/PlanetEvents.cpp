// The planets over the coming hours: hourly scan of the altitude, bisection to the minute.
#include "astro/PlanetEvents.h"

#include "astro/Planets.h"

#include <algorithm>
#include <cmath>

namespace {

// Minutes in a day. Multiplying a date serial by it turns day fractions into minutes, so the
// bisection test and the rounding below both work in minutes.
constexpr double MinutesPerDay = 24 * 60;

// The minute nearest a date serial.
DateSerial RoundedToMinute(DateSerial serial) {
    // Example: 0.5003 days is 720.43 minutes, which rounds to 720 and divides back to 0.5, that is
    // noon.
    return std::round(serial * MinutesPerDay) / MinutesPerDay;
}

// The crossings of the horizon by a body whose altitude (degrees) at a universal date serial is
// altitudeAt (that serial).
template <class AltitudeAt>
PlanetCrossings Crossings(AltitudeAt altitudeAt, DateSerial start, double spanHours) {
    PlanetCrossings found;
    // One sample per started hour after the start. For a span of 2.5 hours this gives 3 samples,
    // and the last one is clamped to the end by std::min.
    const int steps = int(std::ceil(spanHours));
    const DateSerial end = start + spanHours / 24;
    DateSerial before = start;
    bool wasAbove = altitudeAt(before) > PlanetHorizonDegrees;
    // The scan stops early once both a rise and a set have been found.
    for (int step = 1; step <= steps && !(found.Rise && found.Set); ++step) {
        const DateSerial after = std::min(end, start + step / 24.0);
        const bool isAbove = altitudeAt(after) > PlanetHorizonDegrees;
        // Only the first crossing of each kind is kept. A later rise in the span is skipped
        // because found.Rise already holds a value.
        if (isAbove != wasAbove && !(isAbove ? found.Rise : found.Set)) {
            // The crossing lies between low (on the starting side) and high (on the far side).
            DateSerial low = before, high = after;
            // Each pass halves the bracket while low stays on the starting side and high on the
            // far side. From one hour it takes six halvings: 60, 30, 15, 7.5, 3.75, 1.875 and then
            // 0.94 minutes.
            while ((high - low) * MinutesPerDay >= 1) {
                const DateSerial middle = (low + high) / 2;
                if ((altitudeAt(middle) > PlanetHorizonDegrees) == isAbove)
                    high = middle;
                else
                    low = middle;
            }
            (isAbove ? found.Rise : found.Set) = RoundedToMinute(high);
        }
        before = after;
        wasAbove = isAbove;
    }
    return found;
}

} // namespace

void SetUniversalInstant(TAstroState& state, DateSerial universal) {
    // Example: universal 0.9 (21:36) with ZoneHours 5 gives local 1.1083, so day 1 and Hours 2.6.
    const DateSerial local = universal + state.ZoneHours / 24;
    const double day = std::floor(local);
    const CalendarDate date = DecodeDateSerial(day);
    SetInstant(state, date.Day, date.Month, date.Year, (local - day) * 24);
}

void SetUniversalInstant(DateSerial universal) {
    SetUniversalInstant(AstroState, universal);
}

double PlanetAltitudeAt(TAstroState& state, const PlanetElements& planet, DateSerial universal) {
    // Overwrites the state's instant and all of its computed results.
    SetUniversalInstant(state, universal);
    ComputePlanet(state, planet);
    return state.Altitude;
}

double PlanetAltitudeAt(TAstroState& state, std::string_view name, DateSerial universal) {
    SetUniversalInstant(state, universal);
    // An unknown name leaves the state untouched, so this returns whatever Altitude was already
    // there.
    ComputePlanet(state, name);
    return state.Altitude;
}

double PlanetAltitudeAt(std::string_view name, DateSerial universal) {
    return PlanetAltitudeAt(AstroState, name, universal);
}

PlanetCrossings FindPlanetCrossings(TAstroState& state, const PlanetElements& planet, DateSerial start,
                                    double spanHours) {
    // The lambda holds the state by reference, so every sample rewrites it. Afterwards it holds
    // the last instant that was sampled.
    return Crossings([&](DateSerial t) { return PlanetAltitudeAt(state, planet, t); }, start, spanHours);
}

PlanetCrossings FindPlanetCrossings(TAstroState& state, std::string_view name, DateSerial start,
                                    double spanHours) {
    return Crossings([&](DateSerial t) { return PlanetAltitudeAt(state, name, t); }, start, spanHours);
}

PlanetCrossings FindPlanetCrossings(std::string_view name, DateSerial start, double spanHours) {
    return FindPlanetCrossings(AstroState, name, start, spanHours);
}
