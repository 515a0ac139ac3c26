// Tests of the calendar arithmetic, time scales, engine state and coordinate helpers.
#include "astro/Calendar.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(AstroCalendar, JulianDateOfKnownDays) {
    struct Case {
        int month, year;
        double day, julianDate;
    };
    const Case cases[] = {
        {1, 2000, 1.5, 2451545.0},    // J2000.0
        {0, 1980, 0, 2444238.5},      // the engine's epoch, January 0.0
        {1, 1980, 0, 2444238.5},      // the same day written as 0 January
        {10, 1582, 15, 2299160.5},    // first Gregorian day
        {9, 1582, 30, 2299155.5},     // still Julian calendar: no correction
        {10, 1957, 4.81, 2436116.31}, // Sputnik 1
        {1, 333, 27.5, 1842713.0},    // Julian calendar date
        {1, 1970, 1, 2440587.5},      // Unix epoch
        {12, 1999, 31, 2451543.5},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(JulianDate(c.month, c.year, c.day), c.julianDate, 1e-6) << c.year << "-" << c.month;
}

TEST(AstroCalendar, JulianDateOfSystemTimeIgnoresMilliseconds) {
    SYSTEMTIME t = UtcTime(1987, 4, 10, 19, 21);
    t.wMilliseconds = 999;
    EXPECT_NEAR(JulianDateOfSystemTime(t), 2446896.30625, 1e-7);
    EXPECT_DOUBLE_EQ(JulianDateOfSystemTime(UtcTime(2000, 1, 1, 12)), 2451545.0);
}

TEST(AstroCalendar, EncodeDateSerial) {
    struct Case {
        int year, month, day;
        double serial;
    };
    const Case cases[] = {
        {1899, 12, 30, 0},    {1900, 1, 1, 2},      {2000, 1, 1, 36526},
        {1, 1, 1, -693593},   {2000, 2, 29, 36585}, {2000, 2, 30, 0}, // impossible date
        {1900, 2, 29, 0},                                             // 1900 is not a leap year
        {5000, 1, 1, 36526},                                          // year out of range becomes 2000
        {2000, 13, 5, 36530},                                         // month out of range becomes 1
        {2000, 2, 0, 36557},                                          // day out of range becomes 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(EncodeDateSerial(c.year, c.month, c.day), c.serial)
            << c.year << "-" << c.month << "-" << c.day;
}

TEST(AstroCalendar, DecodeDateSerialRoundTripsEveryDayOfYears1To4000) {
    const int first = static_cast<int>(EncodeDateSerial(1, 1, 1));
    const int last = static_cast<int>(EncodeDateSerial(4000, 12, 31));
    int expectedDayOfWeek = 1; // 1 January of year 1 is a Monday in the proleptic Gregorian calendar
    for (int serial = first; serial <= last; ++serial) {
        const CalendarDate d = DecodeDateSerial(serial);
        ASSERT_EQ(EncodeDateSerial(d.Year, d.Month, d.Day), serial)
            << d.Year << "-" << d.Month << "-" << d.Day;
        ASSERT_EQ(d.DayOfWeek, expectedDayOfWeek) << serial;
        ASSERT_EQ(DayOfWeekOf(serial), expectedDayOfWeek) << serial;
        expectedDayOfWeek = (expectedDayOfWeek + 1) % 7;
    }
}

TEST(AstroCalendar, DecodeDateSerialEdges) {
    CalendarDate d = DecodeDateSerial(EncodeDateSerial(2000, 1, 1));
    EXPECT_EQ(d.DayOfWeek, 6);   // Saturday
    d = DecodeDateSerial(-1.25); // before the epoch the time of day counts back from the date
    EXPECT_EQ(d.Year, 1899);
    EXPECT_EQ(d.Month, 12);
    EXPECT_EQ(d.Day, 29);
    EXPECT_EQ(DecodeTimeFraction(-1.25).Hour, 6);
    d = DecodeDateSerial(EncodeDateSerial(1, 1, 1) - 1); // before year 1: all zero
    EXPECT_EQ(d.Year, 0);
    EXPECT_EQ(d.Month, 0);
    EXPECT_EQ(d.Day, 0);
    EXPECT_EQ(d.DayOfWeek, 0);
}

TEST(AstroCalendar, TimeFractions) {
    EXPECT_DOUBLE_EQ(EncodeTimeFraction(12, 0, 0, 0), 0.5);
    EXPECT_DOUBLE_EQ(EncodeTimeFraction(24, 30, 0, 0), 30.0 / 1440.0); // hour out of range taken as 0
    EXPECT_DOUBLE_EQ(EncodeTimeFraction(1, 60, 60, 1000), 1.0 / 24.0);
    const ClockTime t = DecodeTimeFraction(36526 + EncodeTimeFraction(6, 30, 15, 500));
    EXPECT_EQ(t.Hour, 6);
    EXPECT_EQ(t.Minute, 30);
    EXPECT_EQ(t.Second, 15);
    EXPECT_EQ(t.Millisecond, 500);
    // Rounded to whole milliseconds: a hair before midnight is the next day's 00:00.
    const DateSerial almost = 36526.9999999999;
    EXPECT_EQ(DecodeTimeFraction(almost).Hour, 0);
    EXPECT_EQ(DecodeDateSerial(almost).Day, 2);
}

TEST(AstroCalendar, SystemTimeRoundTrip) {
    SYSTEMTIME t = UtcTime(2024, 2, 29, 23, 59, 58);
    t.wMilliseconds = 125;
    const SYSTEMTIME back = SerialToSystemTime(SystemTimeToSerial(t));
    EXPECT_EQ(back.wYear, 2024);
    EXPECT_EQ(back.wMonth, 2);
    EXPECT_EQ(back.wDay, 29);
    EXPECT_EQ(back.wDayOfWeek, 4); // Thursday
    EXPECT_EQ(back.wHour, 23);
    EXPECT_EQ(back.wMinute, 59);
    EXPECT_EQ(back.wSecond, 58);
    EXPECT_EQ(back.wMilliseconds, 125);
    // Before the epoch the time of day is subtracted.
    EXPECT_DOUBLE_EQ(SystemTimeToSerial(UtcTime(1899, 12, 29, 6)), -1.25);
}

TEST(AstroCalendar, LeapYearsMonthLengthsAndOrdinalDays) {
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(2001));
    EXPECT_TRUE(IsLeapYear(-4));
    EXPECT_FALSE(IsLeapYear(-100));

    EXPECT_EQ(DaysInMonth(2000, 2), 29);
    EXPECT_EQ(DaysInMonth(2001, 14), 28);  // February 2002
    EXPECT_EQ(DaysInMonth(2000, 0), 31);   // December 1999
    EXPECT_EQ(DaysInMonth(2000, -10), 28); // February 1999
    struct Case {
        int year, month, day, ordinal;
    };
    const Case cases[] = {
        {2001, 2, 30, 61}, // 2 March 2001
        {2001, 1, 0, 366}, // 31 December 2000, numbered within 2000
        {2000, 12, 31, 366}, {2001, 12, 31, 365}, {2000, 3, 1, 61}, {2001, 13, 1, 1}, // January 2002
        {2001, 3, -1, 58},                                                            // 27 February 2001
        {2001, 12, 32, 1},                                                            // 1 January 2002
    };
    for (const Case& c : cases)
        EXPECT_EQ(OrdinalDay(c.year, c.month, c.day), c.ordinal) << c.year << "-" << c.month << "-" << c.day;

    CalendarDate d = DateOfOrdinalDay(366, 2000);
    EXPECT_EQ(d.Year * 10000 + d.Month * 100 + d.Day, 20001231);
    d = DateOfOrdinalDay(367, 2000);
    EXPECT_EQ(d.Year * 10000 + d.Month * 100 + d.Day, 20010101);
    d = DateOfOrdinalDay(60, 2001);
    EXPECT_EQ(d.Year * 10000 + d.Month * 100 + d.Day, 20010301);
}

TEST(AstroCalendar, AddDaysRollsOneMonthAtMost) {
    struct Case {
        int n, day, month, year, newDay, newMonth, newYear;
    };
    const Case cases[] = {
        {1, 31, 12, 1999, 1, 1, 2000}, {-1, 1, 1, 2000, 31, 12, 1999}, {-1, 1, 3, 2000, 29, 2, 2000},
        {10, 25, 2, 2001, 7, 3, 2001}, {0, 15, 6, 2000, 15, 6, 2000},  {-20, 10, 3, 2001, 18, 2, 2001},
    };
    for (const Case& c : cases) {
        int day = c.day, month = c.month, year = c.year;
        AddDays(c.n, day, month, year);
        EXPECT_EQ(year * 10000 + month * 100 + day, c.newYear * 10000 + c.newMonth * 100 + c.newDay)
            << c.n << " days from " << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(AstroCalendar, LocalSiderealTimeMatchesGreenwichMeanSiderealTime) {
    SetObserver(0, 0, 0, 0);
    SetInstant(10, 4, 1987, 0);
    EXPECT_NEAR(LocalSiderealTime(0), 13.17954633, 3e-4); // 13h10m46.3668s
    EXPECT_NEAR(LocalSiderealTime(19 + 21 / 60.0), 8.58252489, 3e-4);
    SetInstant(1, 1, 2000, 0);
    EXPECT_NEAR(LocalSiderealTime(0), 6.664281, 3e-4);
    // East longitude adds to it, a zone offset moves the universal time under the same local hours.
    SetObserver(2, 0, 30, 0);
    SetInstant(10, 4, 1987, 0);
    EXPECT_NEAR(LocalSiderealTime(2), NormHours(13.17954633 + 2), 3e-4);
}

TEST(AstroCalendar, LocalSiderealTimeGrowsByTheDailyStep) {
    SetObserver(0, 0, -0.1276, 51.5072);
    SetInstant(14, 5, 2003, 0);
    const double first = LocalSiderealTime(9.5);
    SetInstant(15, 5, 2003, 0);
    const double next = LocalSiderealTime(9.5);
    EXPECT_NEAR(NormHours(next - first), 0.0657098, 1e-9);
}

TEST(AstroCalendar, ObliquityIsCachedPerYear) {
    SetInstant(1, 6, 2000, 0);
    EXPECT_NEAR(AstroState.Obliquity * 180 / Pi, 23.4393, 0.0005);
    EXPECT_EQ(AstroState.ObliquityYear, 2000);
    AstroState.Obliquity = 0.25; // a marker: the same year keeps the cached value
    SetInstant(31, 12, 2000, 23);
    EXPECT_EQ(AstroState.Obliquity, 0.25);
    SetInstant(1, 1, 2001, 0);
    EXPECT_NEAR(AstroState.Obliquity, ObliquityOfYear(2001), 0);
    EXPECT_EQ(AstroState.ObliquityYear, 2001);
    SetInstant(1, 1, 2000, 0); // leave a sound value for 2000
    EXPECT_NEAR(AstroState.Obliquity, ObliquityOfYear(2000), 0);
}

TEST(AstroCalendar, Atan2SafeAndRatios) {
    struct Case {
        double x, y, angle;
    };
    const Case atan2Cases[] = {
        {0, 0, -Pi / 2}, // the zero vector points down
        {-1, 0, Pi},     {0, 1, Pi / 2},      {0, -1, -Pi / 2},      {1, 0, 0},
        {1, 1, Pi / 4},  {-1, 1, 3 * Pi / 4}, {-1, -1, -3 * Pi / 4}, {1, -1, -Pi / 4},
    };
    for (const Case& c : atan2Cases) EXPECT_DOUBLE_EQ(Atan2Safe(c.x, c.y), c.angle) << c.x << ", " << c.y;

    EXPECT_NEAR(ArcSinRatio(1, 0.5), Pi / 6, 1e-12);
    EXPECT_NEAR(ArcSinRatio(-1, 0.5), -Pi / 6, 1e-12);
    EXPECT_NEAR(ArcSinRatio(2, 1), Pi / 6, 1e-12);
    EXPECT_DOUBLE_EQ(ArcSinRatio(1, 1), Pi / 2);
    EXPECT_DOUBLE_EQ(ArcSinRatio(1, -1.5), -Pi / 2); // beyond the ratio's range: the limit
    EXPECT_NEAR(ArcCosRatio(1, 0.5), Pi / 3, 1e-12);
    EXPECT_DOUBLE_EQ(ArcCosRatio(1, 1), 0);
    EXPECT_DOUBLE_EQ(ArcCosRatio(1, -1), Pi);
    EXPECT_NEAR(ArcCosRatio(-2, 1), 2 * Pi / 3, 1e-12);

    EXPECT_EQ(SqrCut(0.00009), 0);
    EXPECT_DOUBLE_EQ(SqrCut(0.5), 0.25);
    EXPECT_EQ(SqrtCut(0.9e-7), 0);
    EXPECT_DOUBLE_EQ(SqrtCut(4), 2);
}

TEST(AstroCalendar, NormalisingAngles) {
    EXPECT_DOUBLE_EQ(NormRadians(-TwoPi), TwoPi); // an exact negative multiple gives a whole turn
    EXPECT_DOUBLE_EQ(NormRadians(-0.5), TwoPi - 0.5);
    EXPECT_NEAR(NormRadians(7 * Pi), Pi, 1e-12);
    EXPECT_DOUBLE_EQ(NormRadians(0), 0);
    EXPECT_DOUBLE_EQ(NormHours(25), 1);
    EXPECT_DOUBLE_EQ(NormHours(-1), 23);
    EXPECT_DOUBLE_EQ(NormHours(-48), 24);
    double x = -0.25;
    WrapRadians(x);
    EXPECT_DOUBLE_EQ(x, TwoPi - 0.25);
    x = 5 * TwoPi + 1;
    WrapRadians(x);
    EXPECT_NEAR(x, 1, 1e-12);
}

TEST(AstroCalendar, TanSafeAtTheQuarterTurn) {
    // cos (pi / 2) is about 6e-17 in doubles, not below 1e-30, so the plain quotient comes back.
    EXPECT_GT(TanSafe(Pi / 2), 1e16);
    EXPECT_LT(TanSafe(Pi / 2), 1e17);
    EXPECT_DOUBLE_EQ(std::atan(0.996647 * TanSafe(Pi / 2)), Pi / 2);
    EXPECT_NEAR(TanSafe(Pi / 4), 1, 1e-15);
}

} // namespace
