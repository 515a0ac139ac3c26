// Calendar arithmetic, time scales, the engine state AstroState and the shared coordinate helpers.
#include "astro/Calendar.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// 24 × 60 × 60 × 1000 milliseconds.
constexpr long long MillisecondsPerDay = 86400000;
// Day count of 30 December 1899 when 1 January of year 1 is day 1.
constexpr int SerialDayOffset = 693594;

// Whole days (toward zero) and the time of day in milliseconds of a serial.
void SplitSerial(DateSerial serial, long long& days, long long& timeMilliseconds) {
    // The serial is rounded to whole milliseconds before splitting. Days truncate toward zero,
    // while the time is the absolute remainder. For example, -1.25 gives total -108000000, so days
    // is -1 and the time is 21600000 (06:00).
    const long long total = std::llrint(serial * static_cast<double>(MillisecondsPerDay));
    days = total / MillisecondsPerDay;
    timeMilliseconds = std::llabs(total) % MillisecondsPerDay;
}

// This sums the month lengths before the given month, using row 1 in leap years. For example,
// (2024, 3) gives 31 + 29 = 60.
int DaysBeforeMonth(int year, int month) {
    const int row = IsLeapYear(year) ? 1 : 0;
    int n = 0;
    for (int m = 1; m < month; ++m) n += MonthLengths[row][m - 1];
    return n;
}

// Brings a month number outside 1 to 12 into that range, carrying whole years (month 13 is January of the
// next year, month 0 December of the year before).
void NormaliseMonth(int& month, int& year) {
    // This is a floor division by 12. Month 0 gives zeroBased -1, years -1 and month 12. Month 14
    // gives years 1 and month 2.
    const long long zeroBased = static_cast<long long>(month) - 1;
    const long long years = zeroBased / 12 - (zeroBased % 12 < 0 ? 1 : 0);
    year = static_cast<int>(year + years);
    month = static_cast<int>(zeroBased - 12 * years + 1);
}

} // namespace

// Each thread has its own state. The overloads without a state argument read and write the calling
// thread's copy.
constinit thread_local TAstroState AstroState = InitialAstroState();

bool IsLeapYear(int year) {
    // This is the Gregorian rule: 1900 is not a leap year, but 2000 is.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    NormaliseMonth(month, year);
    return MonthLengths[IsLeapYear(year) ? 1 : 0][month - 1];
}

// Days outside the month roll into the following or preceding months, and the count is taken from
// the start of the rolled year. For example, (2023, 2, 30) becomes 2 March, which is 59 + 2 = 61.
// A day of 0 becomes the previous month's last day.
int OrdinalDay(int year, int month, int day) {
    NormaliseMonth(month, year);
    while (day > DaysInMonth(year, month)) {
        day -= DaysInMonth(year, month);
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    while (day < 1) {
        if (--month < 1) {
            month = 12;
            --year;
        }
        day += DaysInMonth(year, month);
    }
    return DaysBeforeMonth(year, month) + day;
}

// n = 1 gives 1 January. An n beyond the year's length carries into later years through the
// serial.
CalendarDate DateOfOrdinalDay(int n, int year) {
    return DecodeDateSerial(EncodeDateSerial(year, 1, 1) + n - 1);
}

int DayOfWeekOf(DateSerial serial) {
    long long days = 0, time = 0;
    SplitSerial(serial, days, time);
    // Adding the offset counts days from 1 January of year 1, which is day 1 and a Monday, so 0
    // means Sunday. Serial 0 gives 693594 % 7 = 6, a Saturday. C++ keeps the dividend's sign in %,
    // hence the +7 fix for negatives.
    const long long d = (days + SerialDayOffset) % 7;
    return static_cast<int>(d < 0 ? d + 7 : d);
}

// Out-of-range parts are replaced rather than rejected. A day outside 1..31 becomes 1, a month
// outside 1..12 becomes 1, and a year outside ±4000 becomes 2000. A day past the month's end
// returns 0. For example, 1 January 1900 gives 1 + 693135 + 474 - 18 + 4 - 693594 = 2.
DateSerial EncodeDateSerial(int year, int month, int day) {
    if (day < 1 || day > 31) day = 1;
    if (month < 1 || month > 12) month = 1;
    if (year < -4000 || year > 4000) year = 2000;
    if (day > DaysInMonth(year, month)) return 0;
    const long long y = year - 1;
    const long long n = day + DaysBeforeMonth(year, month);
    return static_cast<double>(n + 365 * y + y / 4 - y / 100 + y / 400 - SerialDayOffset);
}

// A day count that is zero or less returns the default CalendarDate. The day of the week is taken
// before the count becomes zero-based.
CalendarDate DecodeDateSerial(DateSerial serial) {
    long long days = 0, time = 0;
    SplitSerial(serial, days, time);
    long long t = days + SerialDayOffset;
    CalendarDate result;
    if (t <= 0) return result;
    result.DayOfWeek = static_cast<int>(t % 7);
    t -= 1;
    // These are the lengths in days of the 400-, 100-, 4- and 1-year Gregorian cycles.
    constexpr long long days400 = 146097, days100 = 36524, days4 = 1461, days1 = 365;
    long long year = 1;
    while (t >= days400) {
        t -= days400;
        year += 400;
    }
    long long blocks = t / days100;
    t %= days100;
    // A quotient of 4 occurs only on the last day of a 400-year cycle. It is pulled back so that
    // the day lands on 31 December of the cycle's last year.
    if (blocks == 4) {
        --blocks;
        t += days100;
    }
    year += blocks * 100;
    blocks = t / days4;
    t %= days4;
    year += blocks * 4;
    blocks = t / days1;
    t %= days1;
    // Likewise, the last day of a 4-year block gives 4 here. For example, t = 1460 becomes three
    // years plus t = 365, which is 31 December of year 4.
    if (blocks == 4) {
        --blocks;
        t += days1;
    }
    year += blocks;
    const int row = IsLeapYear(static_cast<int>(year)) ? 1 : 0;
    int month = 1;
    // t is the zero-based day of the year at this point. Each full month is subtracted in turn,
    // and what is left plus one is the day.
    while (t >= MonthLengths[row][month - 1]) {
        t -= MonthLengths[row][month - 1];
        ++month;
    }
    result.Year = static_cast<int>(year);
    result.Month = month;
    result.Day = static_cast<int>(t) + 1;
    return result;
}

// Each field outside its range is replaced by 0 instead of being carried. For example, (12, 0, 0,
// 0) gives 0.5.
double EncodeTimeFraction(int hour, int minute, int second, int millisecond) {
    if (hour < 0 || hour > 23) hour = 0;
    if (minute < 0 || minute > 59) minute = 0;
    if (second < 0 || second > 59) second = 0;
    if (millisecond < 0 || millisecond > 999) millisecond = 0;
    const long long ms = ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
    return static_cast<double>(ms) / static_cast<double>(MillisecondsPerDay);
}

// The time comes from the absolute remainder, so serial -1.25 reads as 06:00.
ClockTime DecodeTimeFraction(DateSerial serial) {
    long long days = 0, time = 0;
    SplitSerial(serial, days, time);
    ClockTime result;
    result.Hour = static_cast<int>(time / 3600000);
    result.Minute = static_cast<int>(time / 60000 % 60);
    result.Second = static_cast<int>(time / 1000 % 60);
    result.Millisecond = static_cast<int>(time % 1000);
    return result;
}

DateSerial SystemTimeToSerial(const SYSTEMTIME& time) {
    const DateSerial date = EncodeDateSerial(time.wYear, time.wMonth, time.wDay);
    const double fraction = EncodeTimeFraction(time.wHour, time.wMinute, time.wSecond, time.wMilliseconds);
    // For dates before 30 December 1899 the fraction is subtracted to match SplitSerial. For
    // example, 29 December 1899 06:00 gives -1 - 0.25 = -1.25, which decodes back to the same day
    // and time.
    return date >= 0 ? date + fraction : date - fraction;
}

SYSTEMTIME SerialToSystemTime(DateSerial serial) {
    const CalendarDate date = DecodeDateSerial(serial);
    const ClockTime clock = DecodeTimeFraction(serial);
    SYSTEMTIME result;
    result.wYear = static_cast<std::uint16_t>(date.Year);
    result.wMonth = static_cast<std::uint16_t>(date.Month);
    result.wDayOfWeek = static_cast<std::uint16_t>(date.DayOfWeek);
    result.wDay = static_cast<std::uint16_t>(date.Day);
    result.wHour = static_cast<std::uint16_t>(clock.Hour);
    result.wMinute = static_cast<std::uint16_t>(clock.Minute);
    result.wSecond = static_cast<std::uint16_t>(clock.Second);
    result.wMilliseconds = static_cast<std::uint16_t>(clock.Millisecond);
    return result;
}

// At most one month boundary is crossed, so the result is right only while |n| fits within one
// month's length. For example, (1, 31, 12, 2023) gives 1 January 2024.
void AddDays(int n, int& day, int& month, int& year) {
    day += n;
    if (n >= 1) {
        const int length = DaysInMonth(year, month);
        if (day > length) {
            day -= length;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    } else if (day < 1) {
        if (--month < 1) {
            month = 12;
            --year;
        }
        day += DaysInMonth(year, month);
    }
}

// Milliseconds are not included in the result.
double JulianDateOfSystemTime(const SYSTEMTIME& time) {
    return JulianDate(time.wMonth, time.wYear, time.wDay) + time.wHour / 24.0 + time.wMinute / 1440.0 +
           time.wSecond / 86400.0;
}

// For example, 14.0 local hours in zone +2 gives 12.0 universal hours.
double HoursToUniversal(const TAstroState& state, double hours) {
    return hours - state.ZoneHours;
}

double HoursToUniversal(double hours) {
    return HoursToUniversal(AstroState, hours);
}

// This also stores the year's constant in s. The sidereal rate is about 0.0657098 hours per day of
// the year plus 1.002738 per universal hour. Longitude is converted from radians to hours by 12/π,
// and the sum is normalised to the 24-hour range.
double LocalSiderealTime(TAstroState& s, double hours) {
    s.GstYearConstant = GstYearConstantOf(s.Year);
    const double dayOfYear = JulianDate(s.Month, s.Year, s.Day) - JulianDate(1, s.Year, 0);
    return NormHours(0.0657098 * dayOfYear - s.GstYearConstant + s.Longitude * 12.0 / Pi +
                     (hours - s.ZoneHours) * 1.002738);
}

double LocalSiderealTime(double hours) {
    return LocalSiderealTime(AstroState, hours);
}

void SetObserver(TAstroState& state, double zoneHours, double heightMetres, double longitudeDegrees,
                 double latitudeDegrees) {
    state.ZoneHours = zoneHours;
    state.Height = heightMetres;
    state.Longitude = longitudeDegrees * RadiansPerDegree;
    state.Latitude = latitudeDegrees * RadiansPerDegree;
}

void SetObserver(double zoneHours, double heightMetres, double longitudeDegrees, double latitudeDegrees) {
    SetObserver(AstroState, zoneHours, heightMetres, longitudeDegrees, latitudeDegrees);
}

void SetInstant(TAstroState& s, int day, int month, int year, double hours) {
    s.Day = day;
    s.Month = month;
    s.Year = year;
    s.Hours = hours;
    // The obliquity is recomputed only when the year changes, and ObliquityYear caches which year
    // it belongs to.
    if (year != s.ObliquityYear) {
        s.Obliquity = ObliquityOfYear(year);
        s.ObliquityYear = year;
    }
}

void SetInstant(int day, int month, int year, double hours) {
    SetInstant(AstroState, day, month, year, hours);
}

// Atan2Safe takes x first, unlike std::atan2, so the cosine term is the x coordinate here.
double EclipticToRA(const TAstroState& state, double eclipticLatitude, double eclipticLongitude) {
    const double e = state.Obliquity;
    return NormRadians(Atan2Safe(std::cos(eclipticLongitude), std::sin(eclipticLongitude) * std::cos(e) -
                                                                  TanSafe(eclipticLatitude) * std::sin(e)));
}

double EclipticToRA(double eclipticLatitude, double eclipticLongitude) {
    return EclipticToRA(AstroState, eclipticLatitude, eclipticLongitude);
}

double EclipticToDec(const TAstroState& state, double eclipticLatitude, double eclipticLongitude) {
    const double e = state.Obliquity;
    return ArcSinRatio(1, std::sin(eclipticLatitude) * std::cos(e) +
                              std::cos(eclipticLatitude) * std::sin(e) * std::sin(eclipticLongitude));
}

double EclipticToDec(double eclipticLatitude, double eclipticLongitude) {
    return EclipticToDec(AstroState, eclipticLatitude, eclipticLongitude);
}

HorizonPosition HorizonCoordinates(TAstroState& s, double declination, double rightAscension,
                                   double localHours) {
    // The hour angle is local sidereal time minus the right ascension converted from radians to
    // hours, then turned into radians at 15 degrees per hour. The body's position is left in s as
    // a side effect.
    const double hourAngleHours = NormHours(LocalSiderealTime(s, localHours) - rightAscension * 12.0 / Pi);
    const double h = hourAngleHours * 15.0 * Pi / 180.0;
    s.BodyDec = declination;
    s.BodyRA = rightAscension;
    s.BodyHourAngle = h;
    HorizonPosition p;
    p.Altitude = ArcSinRatio(1, std::sin(declination) * std::sin(s.Latitude) +
                                    std::cos(declination) * std::cos(s.Latitude) * std::cos(h));
    // This yields an azimuth from 0 to π. It is mirrored to 2π − A when sin h > 0, so the full
    // range is 0 to 2π.
    p.Azimuth = ArcCosRatio(std::cos(s.Latitude) * std::cos(p.Altitude),
                            std::sin(declination) - std::sin(s.Latitude) * std::sin(p.Altitude));
    if (std::sin(h) > 0) p.Azimuth = TwoPi - p.Azimuth;
    return p;
}

HorizonPosition HorizonCoordinates(double declination, double rightAscension, double localHours) {
    return HorizonCoordinates(AstroState, declination, rightAscension, localHours);
}

// Negative inputs shift up by whole turns. For example, -1 gives 2π − 1, and exactly -2π gives 2π.
double NormRadians(double x) {
    const double turns = std::trunc(x / TwoPi);
    return x < 0 ? x - TwoPi * (turns - 1) : x - TwoPi * turns;
}

// For example, -3 gives 21, and -24 gives 24.
double NormHours(double x) {
    const double turns = std::trunc(x / 24.0);
    return x < 0 ? x - 24.0 * (turns - 1) : x - 24.0 * turns;
}

// Values already in [0, 2π] stay untouched, and a non-finite value becomes 0.
void WrapRadians(double& x) {
    if (x >= 0 && x <= TwoPi) return;
    if (!std::isfinite(x)) {
        x = 0;
        return;
    }
    x = std::fmod(x, TwoPi);
    if (x < 0) x += TwoPi;
}

// This returns the angle of the point (x, y) in (-π, π]. x = 0 gives ±π/2, and the origin gives
// -π/2.
double Atan2Safe(double x, double y) {
    if (x == 0) return y > 0 ? Pi / 2 : -Pi / 2;
    if (x < 0 && y == 0) return Pi;
    const double a = std::atan(y / x);
    if (x > 0) return a;
    return y > 0 ? a + Pi : a - Pi;
}

// Squares below 1e-8 (|x| < 1e-4) are cut to 0. SqrtCut likewise returns 0 below 1e-7, negatives
// included.
double SqrCut(double x) {
    return std::fabs(x) < 0.0001 ? 0.0 : x * x;
}

double SqrtCut(double x) {
    return x < 1e-7 ? 0.0 : std::sqrt(x);
}

// This computes asin(y / r) as the angle of (√(r² − y²), y). When |y| reaches |r| within 1e-8 it
// gives ±π/2. For example, (1, 0.5) gives π/6.
double ArcSinRatio(double r, double y) {
    if (r < 0) y = -y;
    if (std::fabs(r) - std::fabs(y) < 1e-8) return Atan2Safe(0, y);
    return Atan2Safe(SqrtCut(SqrCut(r) - SqrCut(y)), y);
}

// When |x| reaches |r| within 1e-8, the result is 0 for positive x and π for negative x.
double ArcCosRatio(double r, double x) {
    if (r < 0) x = -x;
    if (std::fabs(r) - std::fabs(x) < 1e-8) return Atan2Safe(x, 0);
    return Atan2Safe(x, SqrtCut(SqrCut(r) - SqrCut(x)));
}

// When the cosine is nearly zero, the result is a large positive value whatever the sign.
double TanSafe(double x) {
    const double c = std::cos(x);
    if (std::fabs(c) < 1e-30) return 9.9e32;
    return std::sin(x) / c;
}

// system_clock counts Unix time, so the fields are UTC. c_encoding gives Sunday as 0, matching
// DayOfWeekOf.
SYSTEMTIME UniversalNow() {
    using namespace std::chrono;
    const auto now = floor<milliseconds>(system_clock::now());
    const auto days = floor<std::chrono::days>(now);
    const year_month_day date(days);
    const hh_mm_ss<milliseconds> clock(now - days);
    SYSTEMTIME time;
    time.wYear = static_cast<std::uint16_t>(static_cast<int>(date.year()));
    time.wMonth = static_cast<std::uint16_t>(static_cast<unsigned>(date.month()));
    time.wDay = static_cast<std::uint16_t>(static_cast<unsigned>(date.day()));
    time.wDayOfWeek = static_cast<std::uint16_t>(weekday(days).c_encoding());
    time.wHour = static_cast<std::uint16_t>(clock.hours().count());
    time.wMinute = static_cast<std::uint16_t>(clock.minutes().count());
    time.wSecond = static_cast<std::uint16_t>(clock.seconds().count());
    time.wMilliseconds = static_cast<std::uint16_t>(clock.subseconds().count());
    return time;
}
