// Calendar arithmetic, time scales, the engine state AstroState and the shared coordinate helpers.
#pragma once

#include <cstdint>
#include <numbers>

// Days since 30 December 1899 00:00; the integer part is the date, the fraction the time of day. Before the
// epoch the time of day is subtracted from the date (-1.25 is 29 December 1899 06:00).
using DateSerial = double;

// The date-time record passed between the clock, the zone table, the engine and the views (universal time
// unless said otherwise).
struct SYSTEMTIME {
    std::uint16_t wYear = 0;
    std::uint16_t wMonth = 0;     // 1-12
    std::uint16_t wDayOfWeek = 0; // 0 = Sunday
    std::uint16_t wDay = 0;       // day of month
    std::uint16_t wHour = 0;
    std::uint16_t wMinute = 0;
    std::uint16_t wSecond = 0;
    std::uint16_t wMilliseconds = 0;
};

// A decoded calendar date.
struct CalendarDate {
    int Year = 0;
    int Month = 0;
    int Day = 0;
    int DayOfWeek = 0; // 0 = Sunday
};

// A decoded time of day.
struct ClockTime {
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
};

inline constexpr double Pi = std::numbers::pi;
inline constexpr double TwoPi = 2.0 * std::numbers::pi;
inline constexpr double RadiansPerDegree = std::numbers::pi / 180.0;

// Julian date of the engine's epoch, 1980 January 0.0.
inline constexpr double EpochJulianDate = 2444238.5;

// Month lengths in days: row 0 a common year, row 1 a leap year.
inline constexpr int MonthLengths[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                            {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

// The engine's single state: observer, instant and every computed value. Read results right after the
// computation that wrote them: the next computation overwrites them.
struct TAstroState {
    double Latitude = 0;           // radians, north positive
    double Longitude = 0;          // radians, east positive
    double Height = 0;             // metres above sea level
    double ZoneHours = 0;          // hours, local civil time minus universal time
    double SunRiseAzimuth = 0;     // degrees, azimuth of the sun at SunRise
    double SunSetAzimuth = 0;      // degrees, azimuth of the sun at SunSet
    double SunRise = 0;            // hours of the local civil day
    double SunSet = 0;             // hours of the local civil day
    double Altitude = 0;           // degrees, altitude of the body computed last
    double Azimuth = 0;            // degrees from north through east, 0 to 360, of that body
    double MoonIllumination = 0;   // percent of the moon's disc lit, 0 to 100
    double MoonDiameter = 0;       // radians, apparent diameter of the moon
    double SunDiameter = 0;        // radians, apparent diameter of the sun
    double MoonParallax = 0;       // radians, horizontal parallax of the moon
    double SunDistance = 0;        // metres
    double MoonDistance = 0;       // metres
    double PlanetDistance = 0;     // metres, planet computed last
    bool MoonWaxing = false;       // the moon is waxing
    double MoonRA = 0;             // radians, topocentric right ascension of the moon
    double MoonDec = 0;            // radians, topocentric declination of the moon
    double SunRA = 0;              // radians
    double SunDec = 0;             // radians
    double BodyDec = 0;            // radians, declination last given to HorizonCoordinates
    double BodyRA = 0;             // radians, right ascension last given to HorizonCoordinates
    double BodyHourAngle = 0;      // radians, hour angle computed by HorizonCoordinates
    double GstYearConstant = 0;    // hours, yearly sidereal constant B of the current year
    double MoonEpochLongitude = 0; // radians, mean longitude at the epoch
    double MoonEpochPerigee = 0;   // radians, mean longitude of perigee at the epoch
    double MoonEpochNode = 0;      // radians, mean longitude of the ascending node at the epoch
    double MoonInclination = 0;    // radians, inclination of the moon's orbit
    double MoonDiameterAtMean = 0; // radians, angular diameter at the mean distance
    double MoonParallaxAtMean = 0; // radians, horizontal parallax at the mean distance
    double MoonAge = 0;            // days since new moon
    double SunEpochLongitude = 0;  // radians, sun's mean ecliptic longitude at the epoch
    double SunPerigee = 0;         // radians, sun's ecliptic longitude of perigee
    double Obliquity = 0;          // radians, obliquity of the ecliptic for ObliquityYear
    double SunTrueAnomaly = 0;     // radians
    double MoonLongitude = 0;      // radians, ecliptic (topocentric after ComputeMoon)
    double MoonLatitude = 0;       // radians, ecliptic (topocentric after ComputeMoon)
    double SunLongitude = 0;       // radians, true ecliptic longitude as the moon computation found it
    double MoonLongitudeRate = 0;  // radians per minute
    double MoonLatitudeRate = 0;   // radians per minute
    double SunLongitudeRate = 0;   // radians per minute
    double SunEccentricitySquared = 0;
    double MoonGeoLongitude = 0; // radians, geocentric ecliptic longitude of the moon
    double MoonGeoLatitude = 0;  // radians, geocentric ecliptic latitude of the moon
    double ObliquityYear = 0;    // year for which Obliquity was computed; 0 before the first
    double SunAzimuth = 0;       // degrees, copy kept when later computations overwrite Azimuth
    double SunAltitude = 0;      // degrees, copy likewise
    std::int32_t Day = 0;        // day of month of the instant
    std::int32_t Month = 0;      // month of the instant
    std::int32_t Year = 0;       // year of the instant
    double Hours = 0;            // hours, local civil time of day of the instant (may lie outside 0-24)

    bool operator==(const TAstroState&) const = default;
};

// The engine state, one per thread: the program's interface thread has the one every part shares; a
// worker thread (a frame of a time-lapse) computes with its own, which starts as InitialAstroState.
extern thread_local constinit TAstroState AstroState;

// Each function of the engine that works on its state (here and in Sun.h, Moon.h, Planets.h and
// PlanetEvents.h) comes in two forms: one on the state passed to it, and one without that argument on the
// thread's AstroState. The pure front (Sky.h) uses the first, on a state of its own.

// Calendar (the date serial is made for years -4000 to 4000).
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
int OrdinalDay(int year, int month, int day);
CalendarDate DateOfOrdinalDay(int n, int year);
int DayOfWeekOf(DateSerial serial);
DateSerial EncodeDateSerial(int year, int month, int day);
CalendarDate DecodeDateSerial(DateSerial serial);
double EncodeTimeFraction(int hour, int minute, int second, int millisecond); // fraction of a day
ClockTime DecodeTimeFraction(DateSerial serial);
DateSerial SystemTimeToSerial(const SYSTEMTIME& time);
SYSTEMTIME SerialToSystemTime(DateSerial serial);
void AddDays(int n, int& day, int& month, int& year);

// Time scales.
// Julian date at 0h of the day plus the day's fraction. Month 0, day 0 is January 0.0 of the year.
constexpr double JulianDate(int month, int year, double day) {
    if (month == 0 && day == 0) day = 31;
    if (month < 3) {
        month += 12;
        year -= 1;
    }
    const long long a = static_cast<long long>(year / 100.0);
    long long b = static_cast<long long>(a / 4.0) + 2 - a;
    if (year < 1582 || (year == 1582 && month < 10)) b = 0;
    return static_cast<double>(static_cast<long long>(365.25 * year)) +
           static_cast<double>(static_cast<long long>(30.6001 * (month + 1))) + day + 1720994.5 +
           static_cast<double>(b);
}
double JulianDateOfSystemTime(const SYSTEMTIME& time);
double HoursToUniversal(const TAstroState& state, double hours);
double HoursToUniversal(double hours);
// Hours 0-24 at the given local civil hours of the instant's date; stores GstYearConstant.
double LocalSiderealTime(TAstroState& state, double hours);
double LocalSiderealTime(double hours);

// Julian centuries since 1900 January 0.5 at January 0.0 of the year.
constexpr double CenturiesOfYear(int year) {
    return (JulianDate(0, year, 0) - 2415020.0) / 36525.0;
}
// Obliquity of the ecliptic for a year, radians.
constexpr double ObliquityOfYear(int year) {
    const double t = CenturiesOfYear(year);
    return (23.452294 - (46.845 * t + 0.0059 * t * t - 0.00181 * t * t * t) / 3600.0) *
           0.017453292519943295769;
}
// The yearly sidereal constant B of a year, hours: local sidereal time is 0.0657098 times the day of the
// year, less B, plus the longitude in hours and 1.002738 times the universal hours.
constexpr double GstYearConstantOf(int year) {
    const double t = CenturiesOfYear(year);
    const double r = 6.6460656 + 2400.051262 * t + 0.00002581 * t * t;
    return 24.0 - r + 24.0 * (year - 1900);
}

// The state at program start: epoch constants set, instant 1 January 1990 00:00, observer at 0, 0.
constexpr TAstroState InitialAstroState() {
    TAstroState s;
    s.MoonEpochLongitude = 64.975464 * RadiansPerDegree;
    s.MoonEpochPerigee = 349.383063 * RadiansPerDegree;
    s.MoonEpochNode = 151.950429 * RadiansPerDegree;
    s.MoonInclination = 5.145396 * RadiansPerDegree;
    s.MoonDiameterAtMean = 0.5181 * RadiansPerDegree;
    s.MoonParallaxAtMean = 0.9507 * RadiansPerDegree;
    s.SunEpochLongitude = 278.83354 * RadiansPerDegree;
    s.SunPerigee = 282.596403 * RadiansPerDegree;
    s.SunEccentricitySquared = 0.016718 * 0.016718;
    // SetInstant (1, 1, 1990, 0)
    s.Day = 1;
    s.Month = 1;
    s.Year = 1990;
    s.Hours = 0;
    s.Obliquity = ObliquityOfYear(1990);
    s.ObliquityYear = 1990;
    return s;
}

// Engine state.
void SetObserver(TAstroState& state, double zoneHours, double heightMetres, double longitudeDegrees,
                 double latitudeDegrees);
void SetObserver(double zoneHours, double heightMetres, double longitudeDegrees, double latitudeDegrees);
void SetInstant(TAstroState& state, int day, int month, int year, double hours);
void SetInstant(int day, int month, int year, double hours);

// Altitude and azimuth in radians; azimuth from north through east.
struct HorizonPosition {
    double Altitude = 0;
    double Azimuth = 0;
};

// Coordinate conversions, radians in and out. HorizonCoordinates stores the Body fields.
double EclipticToRA(const TAstroState& state, double eclipticLatitude, double eclipticLongitude);
double EclipticToRA(double eclipticLatitude, double eclipticLongitude);
double EclipticToDec(const TAstroState& state, double eclipticLatitude, double eclipticLongitude);
double EclipticToDec(double eclipticLatitude, double eclipticLongitude);
HorizonPosition HorizonCoordinates(TAstroState& state, double declination, double rightAscension,
                                   double localHours);
HorizonPosition HorizonCoordinates(double declination, double rightAscension, double localHours);

// Helpers.
double NormRadians(double x); // 0 to 2 pi
double NormHours(double x);   // 0 to 24
void WrapRadians(double& x);
double Atan2Safe(double x, double y); // angle of the vector (x, y), -pi to pi
double SqrCut(double x);
double SqrtCut(double x);
double ArcSinRatio(double r, double y); // arcsine of y / r, radians
double ArcCosRatio(double r, double x); // arccosine of x / r, radians
double TanSafe(double x);

// The computer's clock in universal time, milliseconds included.
SYSTEMTIME UniversalNow();
