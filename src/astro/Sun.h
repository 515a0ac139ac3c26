// The sun: position for the observer and instant of an engine state, distance, diameter, rise and set.
#pragma once

// Altitude threshold of sun rise and sun set, degrees.
inline constexpr double SunRiseSetAltitude = -0.71;
// Eccentricity of the sun's apparent orbit.
inline constexpr double SunEccentricity = 0.016718;

struct TAstroState;

// The sun's mean anomaly for the current instant, radians 0 to 2 pi; epoch longitude and perigee in radians.
double SunMeanAnomaly(const TAstroState& state, double epochLongitude, double perigeeLongitude);
double SunMeanAnomaly(double epochLongitude, double perigeeLongitude);
// The sun's true ecliptic longitude, radians 0 to 2 pi; stores the true anomaly in SunTrueAnomaly.
double SunTrueLongitude(TAstroState& state, double epochLongitude, double perigeeLongitude,
                        double eccentricity);
double SunTrueLongitude(double epochLongitude, double perigeeLongitude, double eccentricity);
// The sun's apparent diameter in radians for a true anomaly in radians.
double SunDiameterOf(double trueAnomaly);
// Computes the sun: SunTrueAnomaly, SunRA, SunDec, Altitude, Azimuth, SunAltitude, SunAzimuth, SunDistance.
void ComputeSun(TAstroState& state);
void ComputeSun();
// Rise and set of the sun on the instant's date, local civil hours: SunRise, SunSet, SunRiseAzimuth and
// SunSetAzimuth (degrees). Leaves Hours and the position fields at its last trial.
void ComputeSunRiseSet(TAstroState& state);
void ComputeSunRiseSet();
