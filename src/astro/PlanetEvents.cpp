// The planets over the coming hours: hourly scan of the altitude, bisection to the minute.
#include "astro/PlanetEvents.h"

#include "astro/Planets.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double MinutesPerDay = 24 * 60;

// The minute nearest a date serial.
DateSerial RoundedToMinute(DateSerial serial) {
    return std::round(serial * MinutesPerDay) / MinutesPerDay;
}

} // namespace

void SetUniversalInstant(DateSerial universal) {
    const DateSerial local = universal + AstroState.ZoneHours / 24;
    const double day = std::floor(local);
    const CalendarDate date = DecodeDateSerial(day);
    SetInstant(date.Day, date.Month, date.Year, (local - day) * 24);
}

double PlanetAltitudeAt(std::string_view name, DateSerial universal) {
    SetUniversalInstant(universal);
    ComputePlanet(name);
    return AstroState.Altitude;
}

PlanetCrossings FindPlanetCrossings(std::string_view name, DateSerial start, double spanHours) {
    PlanetCrossings found;
    const int steps = int(std::ceil(spanHours));
    const DateSerial end = start + spanHours / 24;
    DateSerial before = start;
    bool wasAbove = PlanetAltitudeAt(name, before) > PlanetHorizonDegrees;
    for (int step = 1; step <= steps && !(found.Rise && found.Set); ++step) {
        const DateSerial after = std::min(end, start + step / 24.0);
        const bool isAbove = PlanetAltitudeAt(name, after) > PlanetHorizonDegrees;
        if (isAbove != wasAbove && !(isAbove ? found.Rise : found.Set)) {
            // The crossing lies between low (on the starting side) and high (on the far side).
            DateSerial low = before, high = after;
            while ((high - low) * MinutesPerDay >= 1) {
                const DateSerial middle = (low + high) / 2;
                if ((PlanetAltitudeAt(name, middle) > PlanetHorizonDegrees) == isAbove)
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
