// The moon: position, distance, diameter, parallax and phase for an engine state's observer and instant; rise
// and set.
#pragma once

// Altitude threshold of moon rise and moon set, degrees.
inline constexpr double MoonRiseSetAltitude = -0.9;

struct TAstroState;

// Moon rise and set, local civil hours of the day; both 0 when the moon is not found rising.
struct MoonRiseSetHours {
    double Rise = 0;
    double Set = 0;
};

// Computes the moon; afterwards Altitude and Azimuth (degrees) are the moon's. Also writes SunLongitude,
// SunTrueAnomaly, SunDiameter and the per-minute motions of the moon and the sun.
void ComputeMoon(TAstroState& state);
void ComputeMoon();
// Rise and set of the moon on the instant's date (the next calendar day when tomorrow is set). Leaves Day,
// Month and Year as they were, Hours and the position fields at its last trial.
MoonRiseSetHours ComputeMoonRiseSet(TAstroState& state, bool tomorrow);
MoonRiseSetHours ComputeMoonRiseSet(bool tomorrow);
