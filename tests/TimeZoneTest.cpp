// Tests of the zone table: rule file and cache, local times and daylight saving north and south, offsets on a
// date, the clock and date texts, damaged caches, and the shipped rule file against the system's tz database.
#include "places/TimeZone.h"

#include "TestSupport.h"

#include "app/cli/TimeCommand.h"

#include "foundation/IniStore.h"
#include "foundation/Messages.h"
#include "language/Dictionary.h"
#include "language/Words.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The source data folder given by the build: the shipped rule file and the language files.
const std::string ShippedData = VANTOR_SOURCE_DATA_DIR;

// Prints date, time and weekday (SYSTEMTIME counts Sunday as 0), so comparisons also check the
// weekday LocalTime fills in.
std::string Iso(const SYSTEMTIME& t) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d w%d", t.wYear, t.wMonth, t.wDay,
                  t.wHour, t.wMinute, t.wSecond, t.wDayOfWeek);
    return buffer;
}

std::string ReadBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const std::string& name, const std::string& bytes) {
    // Truncates, so the file holds exactly `bytes` afterwards.
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Moves a file's modification time relative to another's.
void SetTimeAfter(const std::string& name, const std::string& reference, std::chrono::seconds by) {
    // A negative `by` makes `name` older than `reference`.
    fs::last_write_time(name, fs::last_write_time(reference) + by);
}

// Daylight saving from the last Sunday of March to the last Sunday of October. Day of week 0 is
// Sunday and occurrence 0 means the last one, as the DaylightBoundary test shows.
const char* const WeekdayRule =
    "Daylight=yes\n"
    "Daylight start month=3\nDaylight start day of week=0\nDaylight start occurence=0\n"
    "Daylight end month=10\nDaylight end day of week=0\nDaylight end occurence=0\n";

// Zones that show each rule of the table.
const std::string Rules =
    std::string("[General]\nsource=test\n\n"
                "[ONE]\nname=Plus one\ntime=1\n\n"
                "[MIN5]\ntime=-5\n\n"
                "[IND]\ntime=5.75\n\n"
                "[CET]\nname=Central Europe\ntime=1\n") +
    WeekdayRule +
    "\n"
    "[SOUTH]\ntime=10\nDaylight=YES\n"
    "Daylight start month=10\nDaylight start day of week=0\nDaylight start occurence=1\n"
    "Daylight end month=4\nDaylight end day of week=0\nDaylight end occurence=1\n\n"
    "[SAME]\ntime=2\nDaylight=Fixed Date\nDaylight start month=4\nDaylight start day=1\n"
    "Daylight end month=4\nDaylight end day=1\n\n"
    "[FIXED]\ntime=3\nDaylight=fixed date\nDaylight start month=3\nDaylight start day=21\n"
    "Daylight end month=9\nDaylight end day=23\ndaylight bias=0.5\n\n"
    "[ODD]\ntime=3\nDaylight=maybe\nDaylight start month=3\ndaylight bias=5\n\n"
    "[NAMED]\ntime=-3\nStandard name=Winter time\nDaylight name=Summer time\n" +
    WeekdayRule +
    "\n"
    "[general]\ntime=4\n\n"
    "[LONGKEY123]\nname=A display name that is longer than forty characters\ntime=7\n";

// The cache file's header before its records.
constexpr std::size_t CacheHeader = 32;

// Each test works in its own temporary folder, with the rule file and its cache side by side. The
// fallback cache folder is moved under that folder, and UK English is loaded so texts come out in
// English. Problems passed to `tell` and application messages both land in `messages`.
class TimeZoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        SetAppMessageHandler(
            [this](const std::string& text, const std::string&) { messages.push_back(text); });
        root = dir.path().toStdString() + "/";
        ruleFile = root + "timezone.ini";
        cacheFile = root + "timezone.dat";
        SetZoneCacheFolder(root + "user cache/");
        // Drops any dictionary a previous test loaded before the English one is read.
        ReleaseDictionary();
        LoadLanguage(ShippedData + "languages/UK English.ini");
    }
    void TearDown() override {
        SetAppMessageHandler(nullptr);
        // Restores the default cache folder and message handler, so no later test writes into this
        // removed folder.
        SetZoneCacheFolder("");
        ReleaseDictionary();
    }

    QTemporaryDir dir;
    std::string root, ruleFile, cacheFile;
    std::vector<std::string> messages;
    // The problem sink every table in these tests is built with.
    const ProblemSink tell = [this](const std::string& text) { messages.push_back(text); };
};

// Records are stored in the cache as raw ZoneRule bytes, 76 to a record, so these field offsets
// are the file format. Key takes 9 bytes and Name 41 (the key is cut to 8 characters and the name
// to 40). Offset and DaylightBias take 8 bytes each, each rule takes one byte per field, and
// InDaylight is the last byte.
TEST_F(TimeZoneTest, RecordLayoutIsTheCacheFormat) {
    EXPECT_EQ(offsetof(ZoneRule, Key), 0u);
    EXPECT_EQ(offsetof(ZoneRule, Name), 9u);
    EXPECT_EQ(offsetof(ZoneRule, Offset), 50u);
    EXPECT_EQ(offsetof(ZoneRule, DaylightBias), 58u);
    EXPECT_EQ(offsetof(ZoneRule, Mode), 66u);
    EXPECT_EQ(offsetof(ZoneRule, StartMonth), 67u);
    EXPECT_EQ(offsetof(ZoneRule, StartOccurrence), 70u);
    EXPECT_EQ(offsetof(ZoneRule, EndMonth), 71u);
    EXPECT_EQ(offsetof(ZoneRule, EndOccurrence), 74u);
    EXPECT_EQ(offsetof(ZoneRule, InDaylight), 75u);
}

// Zones keep the file's order. Only the exact section name "General" is skipped, so "general" is a
// zone. Keys are cut to 8 characters, and the cache is the header plus 11 records of 76 bytes.
TEST_F(TimeZoneTest, TableFollowsTheRuleFile) {
    WriteBytes(ruleFile, Rules);
    TtimeZone zones(ruleFile, tell);
    const std::vector<std::string> keys = {"ONE",   "MIN5", "IND",   "CET",     "SOUTH",   "SAME",
                                           "FIXED", "ODD",  "NAMED", "general", "LONGKEY1"};
    EXPECT_EQ(zones.Keys, keys); // "General" is no zone, "general" is
    ASSERT_EQ(zones.Zones.size(), keys.size());
    EXPECT_EQ(fs::file_size(cacheFile), CacheHeader + keys.size() * 76);

    const ZoneRule& cet = zones.Zones[3];
    EXPECT_EQ(cet.Name.Text(), "Central Europe");
    EXPECT_EQ(cet.Mode, DaylightWeekday);
    EXPECT_EQ(cet.StartMonth, 3);
    EXPECT_EQ(cet.EndMonth, 10);
    // A weekday rule without "daylight bias" gets one hour.
    EXPECT_EQ(double(cet.DaylightBias), 1.0);      // the default bias
    EXPECT_EQ(zones.Zones[5].Mode, DaylightFixed); // "Fixed Date"
    EXPECT_EQ(double(zones.Zones[6].DaylightBias), 0.5);
    // ODD says "maybe" and sets a start month of 3 and a bias of 5, yet the rule is left with no
    // daylight, month 0 and bias 0.
    const ZoneRule& odd = zones.Zones[7]; // an unknown "Daylight" word is "no": its other keys are not read
    EXPECT_EQ(odd.Mode, DaylightNone);
    EXPECT_EQ(odd.StartMonth, 0);
    EXPECT_EQ(double(odd.DaylightBias), 0.0);
    EXPECT_EQ(zones.Zones[10].Name.Text(), "A display name that is longer than forty");
    // Lookups ignore case and know only the shortened key.
    EXPECT_EQ(zones.IndexOf("longkey1"), 10);
    EXPECT_EQ(zones.IndexOf("LONGKEY123"), -1); // the full key of a cut section name is unknown
    EXPECT_EQ(zones.IndexOf("cet"), 3);
    // Before SelectZone the current key is "UNK", which is not a zone in this table.
    EXPECT_EQ(zones.CurrentKey, "UNK");
}

// Local times at the universal instant; "daylight" -1 means DaylightState is left as it was.
struct LocalCase {
    const char* key;
    SYSTEMTIME universal;
    SYSTEMTIME local;
    double hours;
    int daylight;
};

// Each case first sets DaylightState to 7, so the check shows that LocalTime wrote the state, or
// left it alone for an unknown key.
TEST_F(TimeZoneTest, LocalTimeAndDaylightDays) {
    WriteBytes(ruleFile, Rules);
    TtimeZone zones(ruleFile, tell);
    // CET's change days start at local standard midnight. At 22:59:59 UTC on 30 March 2013
    // standard time is 23:59:59, so no daylight yet; at 23:00 UTC it is 00:00 on the 31st, so
    // daylight and 01:00 is shown. On 26 October, 22:30 and 23:30 UTC both show 00:30 on the 27th,
    // the first with daylight and the second without. SOUTH is +10 with daylight from 4 October to
    // 5 April 2026. UNK leaves the time universal and returns 0 hours.
    const LocalCase cases[] = {
        {"ONE", UtcTime(2026, 5, 9, 23), UtcTime(2026, 5, 10, 0), 0.0, 0},          // into the next day
        {"one", UtcTime(2025, 12, 31, 23, 30), UtcTime(2026, 1, 1, 0, 30), 0.5, 0}, // and the next year
        {"MIN5", UtcTime(2026, 1, 1, 2, 30), UtcTime(2025, 12, 31, 21, 30), 21.5, 0},
        {"MIN5", UtcTime(2024, 3, 1, 3), UtcTime(2024, 2, 29, 22), 22.0, 0},
        {"IND", UtcTime(2026, 6, 1, 10), UtcTime(2026, 6, 1, 15, 45), 15.75, 0},
        // 2013: the last Sunday of March is 31 March, day 90; from its first hour daylight saving holds.
        {"CET", UtcTime(2013, 3, 30, 22, 59, 59), UtcTime(2013, 3, 30, 23, 59, 59), 23.0 + 3599.0 / 3600.0,
         0},
        {"CET", UtcTime(2013, 3, 30, 23), UtcTime(2013, 3, 31, 1), 1.0, 1},
        // The last Sunday of October (27th) is standard time for the whole day; the day before is not.
        {"CET", UtcTime(2013, 10, 26, 22, 30), UtcTime(2013, 10, 27, 0, 30), 0.5, 1},
        {"CET", UtcTime(2013, 10, 26, 23, 30), UtcTime(2013, 10, 27, 0, 30), 0.5, 0},
        {"CET", UtcTime(2013, 10, 27, 22, 30), UtcTime(2013, 10, 27, 23, 30), 23.5, 0},
        // Southern pattern: daylight saving from October over the turn of the year to April.
        {"SOUTH", UtcTime(2026, 1, 15, 12), UtcTime(2026, 1, 15, 23), 23.0, 1},
        {"SOUTH", UtcTime(2026, 6, 15, 12), UtcTime(2026, 6, 15, 22), 22.0, 0},
        {"SOUTH", UtcTime(2026, 1, 15, 13), UtcTime(2026, 1, 16, 0), 0.0, 1}, // the bias moves the date too
        {"SOUTH", UtcTime(2026, 10, 3, 13), UtcTime(2026, 10, 3, 23), 23.0,
         0}, // Saturday before the first Sunday
        {"SOUTH", UtcTime(2026, 10, 3, 14), UtcTime(2026, 10, 4, 1), 1.0, 1},
        {"SOUTH", UtcTime(2026, 4, 4, 13), UtcTime(2026, 4, 5, 0), 0.0, 1},  // Saturday 23:00 standard + 1
        {"SOUTH", UtcTime(2026, 4, 4, 14), UtcTime(2026, 4, 5, 0), 0.0, 0},  // Sunday 5 April: standard
        {"SAME", UtcTime(2026, 4, 1, 12), UtcTime(2026, 4, 1, 14), 14.0, 0}, // start day = end day: never
        {"FIXED", UtcTime(2026, 3, 21, 12), UtcTime(2026, 3, 21, 15, 30), 15.5, 1},
        {"FIXED", UtcTime(2026, 9, 23, 12), UtcTime(2026, 9, 23, 15), 15.0, 0},
        {"UNK", UtcTime(2026, 7, 1, 8, 15), UtcTime(2026, 7, 1, 8, 15), 0.0, -1},
    };
    for (const LocalCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " at " + Iso(c.universal));
        zones.DaylightState = 7;
        zones.SetUniversalTime(c.universal);
        // 1e-12 hours allows only rounding in the fraction, such as 23 + 3599/3600.
        EXPECT_NEAR(zones.LocalTime(c.key), c.hours, 1e-12);
        EXPECT_EQ(Iso(zones.Local), Iso(c.local));
        EXPECT_EQ(zones.DaylightState, c.daylight < 0 ? 7 : c.daylight);
        // LastIndex holds the zone the last lookup found, or -1 where IndexOf gives -1.
        EXPECT_EQ(zones.LastIndex, zones.IndexOf(c.key));
        if (c.daylight >= 0) {
            // The zone's own InDaylight is updated along with the table's state.
            EXPECT_EQ(zones.Zones[zones.IndexOf(c.key)].InDaylight, c.daylight);
        }
    }
}

struct OffsetCase {
    const char* key;
    int year, month, day;
    double offset;
};

// OffsetOnDate takes day, year, month and returns hours including daylight. In CET, 29 March and
// 25 October 2026 are the last Sundays: the start day already counts as daylight and the end day
// as standard. Day 57 of February 2026 runs past its 28 days to 29 March, so the answer is 2.
TEST_F(TimeZoneTest, OffsetOnDate) {
    WriteBytes(ruleFile, Rules);
    TtimeZone zones(ruleFile, tell);
    const OffsetCase cases[] = {
        {"CET", 2026, 3, 28, 1},   {"CET", 2026, 3, 29, 2},   {"CET", 2026, 10, 24, 2},
        {"CET", 2026, 10, 25, 1},  {"SOUTH", 2026, 1, 1, 11}, {"SOUTH", 2026, 7, 1, 10},
        {"IND", 2026, 7, 1, 5.75}, {"SAME", 2026, 4, 1, 2},   {"FIXED", 2026, 6, 1, 3.5},
        {"nope", 2026, 6, 1, 0},   {"CET", 2026, 2, 57, 2}, // a day beyond the month's end counts on: 29
                                                            // March
    };
    for (const OffsetCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                     std::to_string(c.day));
        EXPECT_EQ(zones.OffsetOnDate(c.key, c.day, c.year, c.month), c.offset);
    }
    // A date lookup also stores the daylight state in the zone's InDaylight: 1 July is summer, so
    // it is 1.
    zones.OffsetOnDate("CET", 1, 2026, 7);
    EXPECT_EQ(zones.Zones[3].InDaylight, 1);
}

// DaylightBoundaryDay returns the ordinal day of the start (true) or end boundary. Occurrence n
// picks the nth such weekday of the month and 0 the last, and a weekday above 6 gives the month's
// last day. In fixed mode a day past the month's end runs into the next month: 30 February 2026
// gives 2 March.
TEST(DaylightBoundary, WeekdayRules) {
    ZoneRule rule;
    rule.Mode = DaylightWeekday;
    auto start = [&](int month, int dayOfWeek, int occurrence, int year) {
        rule.StartMonth = static_cast<std::uint8_t>(month);
        rule.StartDayOfWeek = static_cast<std::uint8_t>(dayOfWeek);
        rule.StartOccurrence = static_cast<std::uint8_t>(occurrence);
        return DaylightBoundaryDay(rule, year, true);
    };
    // 1 March 2026 is a Sunday: its fourth Sunday is the 22nd.
    EXPECT_EQ(start(3, 0, 4, 2026), OrdinalDay(2026, 3, 22));
    EXPECT_EQ(start(3, 0, 1, 2026), OrdinalDay(2026, 3, 1));
    EXPECT_EQ(start(3, 6, 1, 2026), OrdinalDay(2026, 3, 7));  // first weekday after the 1st
    EXPECT_EQ(start(4, 0, 2, 2026), OrdinalDay(2026, 4, 12)); // 1 April is a Wednesday
    EXPECT_EQ(start(4, 2, 1, 2026), OrdinalDay(2026, 4, 7));  // Tuesday: before the 1st's weekday
    EXPECT_EQ(start(3, 0, 0, 2026), OrdinalDay(2026, 3, 29));
    // 28 February 2026 is a Saturday, so the last Sunday is the 22nd; in leap year 2032 it is the
    // 29th.
    EXPECT_EQ(start(2, 0, 0, 2026), OrdinalDay(2026, 2, 22));
    EXPECT_EQ(start(2, 0, 0, 2032), OrdinalDay(2032, 2, 29)); // leap day
    EXPECT_EQ(start(3, 9, 0, 2026), OrdinalDay(2026, 3, 31)); // no such weekday: the month's last day
    rule.Mode = DaylightFixed;
    rule.EndMonth = 2;
    rule.EndDay = 30;
    EXPECT_EQ(DaylightBoundaryDay(rule, 2026, false), OrdinalDay(2026, 3, 2));
}

TEST_F(TimeZoneTest, ClockAndDateTexts) {
    struct TextCase {
        bool twelveHour;
        bool seconds;
        double hours;
        std::string text;
    };
    const TextCase cases[] = {
        {true, true, 0.0, "12:00:00 am"},      {true, true, 13.5, "1:30:00 pm"},
        {true, true, 12.0, "12:00:00 pm"},     {false, true, 13.5, "13:30:00"},
        {false, false, 9.99999, "10:00"},      {false, true, 9.0 + 5.0 / 60 + 7.0 / 3600, "9:05:07"},
        {true, true, 11.99999, "12:00:00 am"}, // the am/pm word follows the hours before rounding
        {false, true, 23.99999, "24:00:00"},   {true, false, 23.75, "11:45 pm"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.hours);
        EXPECT_EQ(c.seconds ? TtimeZone::TimeText(c.twelveHour, c.hours)
                            : TtimeZone::ShortTimeText(c.twelveHour, c.hours),
                  c.text);
    }
    EXPECT_EQ(TtimeZone::DateText(UtcTime(2026, 7, 1)), "Wednesday  1 July 2026");
    EXPECT_EQ(TtimeZone::DateText(UtcTime(1999, 12, 26)), "Sunday  26 December 1999");
}

// Days are counted from 0 on 1 January, and with the flag the time of day is added. 18:00 adds
// 0.75, 31 December 2024 is 365 in the leap year, and 1 March 2026 at 06:00 is 31 + 28 + 0.25 =
// 59.25. Impossible dates such as 31 April or month 13 give 0.
TEST(DayOfYear, DaysSinceTheFirstOfJanuary) {
    EXPECT_EQ(TtimeZone::DayOfYear(UtcTime(2026, 1, 1, 18), false), 0.0);
    EXPECT_EQ(TtimeZone::DayOfYear(UtcTime(2026, 1, 1, 18), true), 0.75);
    EXPECT_EQ(TtimeZone::DayOfYear(UtcTime(2024, 12, 31), false), 365.0);
    EXPECT_EQ(TtimeZone::DayOfYear(UtcTime(2026, 3, 1, 6), true), 59.25);
    SYSTEMTIME impossible = UtcTime(2026, 4, 30);
    impossible.wDay = 31;
    EXPECT_EQ(TtimeZone::DayOfYear(impossible, true), 0.0);
    impossible.wMonth = 13;
    EXPECT_EQ(TtimeZone::DayOfYear(impossible, false), 0.0);
}

// Before selection the names come from the dictionary. NAMED is -3 with daylight, so 12:00 UTC in
// July is 10:00 local. StateName follows DaylightState: 1 gives the daylight name, 0 the standard
// name, and anything else is empty.
TEST_F(TimeZoneTest, SelectZoneAndStateName) {
    WriteBytes(ruleFile, Rules);
    TtimeZone zones(ruleFile, tell);
    EXPECT_EQ(zones.StandardName, "Standard time");
    EXPECT_EQ(zones.DaylightName, "Daylight saving time");
    zones.SelectZone("named");
    EXPECT_EQ(zones.CurrentKey, "named");
    zones.SetUniversalTime(UtcTime(2026, 7, 1, 12));
    EXPECT_EQ(zones.LocalTime("NAMED"), 10.0);
    EXPECT_EQ(zones.StateName(), "Summer time");
    zones.SetUniversalTime(UtcTime(2026, 1, 1, 12));
    zones.LocalTime("NAMED");
    EXPECT_EQ(zones.StateName(), "Winter time");
    zones.DaylightState = 2;
    EXPECT_EQ(zones.StateName(), "");
    // Selecting a key the table lacks is accepted and brings back the dictionary's default names.
    zones.SelectZone("not a zone"); // need not exist
    EXPECT_EQ(zones.StandardName, "Standard time");
}

// A cache is used only while the rule file matches what the cache recorded about it, its size and
// time among them. The cache's own time plays no part, and a missing rule file leaves the cache in
// use.
TEST_F(TimeZoneTest, CacheIsRebuiltWhenItWasNotMadeFromTheRuleFileAsItStands) {
    WriteBytes(ruleFile, "[AAA]\ntime=1\n");
    EXPECT_EQ(TtimeZone(ruleFile, tell).Keys, std::vector<std::string>{"AAA"});
    ASSERT_EQ(fs::file_size(cacheFile), CacheHeader + 76);

    // An unchanged rule file: the cache is read, not written again.
    const auto cacheTime = fs::last_write_time(cacheFile) - std::chrono::seconds(30);
    fs::last_write_time(cacheFile, cacheTime);
    EXPECT_EQ(TtimeZone(ruleFile, tell).Keys, std::vector<std::string>{"AAA"});
    EXPECT_EQ(fs::last_write_time(cacheFile), cacheTime);

    // A changed rule file reaches the table whatever its time, older than the cache included.
    WriteBytes(ruleFile, "[BBB]\ntime=2\n");
    // The new rule file is made older than the cache, yet the table follows it, so the test is not
    // "rule file newer than cache".
    SetTimeAfter(ruleFile, cacheFile, std::chrono::seconds(-10));
    EXPECT_EQ(TtimeZone(ruleFile, tell).Keys, std::vector<std::string>{"BBB"});
    // Touched only: its time differs from the one the cache recorded.
    SetTimeAfter(ruleFile, cacheFile, std::chrono::seconds(-20));
    WriteBytes(cacheFile, ReadBytes(cacheFile)); // the cache's own time does not matter
    EXPECT_EQ(TtimeZone(ruleFile, tell).Keys, std::vector<std::string>{"BBB"});

    // Deleted cache: rebuilt.
    fs::remove(cacheFile);
    EXPECT_EQ(TtimeZone(ruleFile, tell).Keys, std::vector<std::string>{"BBB"});
    EXPECT_EQ(fs::file_size(cacheFile), CacheHeader + 76);

    // A cache without its rule file is used.
    fs::remove(ruleFile);
    // With the rule file gone, the table comes from the cache.
    EXPECT_EQ(TtimeZone(ruleFile, tell).Keys, std::vector<std::string>{"BBB"});
    // No rule file and no cache: an empty table, and no cache is left to hide a rule file copied in later.
    fs::remove(cacheFile);
    // Unlike rule files with no zones (next test), a missing rule file with no cache gives an
    // empty table and no message.
    EXPECT_TRUE(TtimeZone(ruleFile, tell).Zones.empty());
    EXPECT_FALSE(fs::exists(cacheFile));
    EXPECT_TRUE(messages.empty());
}

// An empty file, one with only [General], and one whose only zone is refused all fall back to the
// shipped table. Each case reports the rule file's name and writes no cache. Each case has its own
// folder so caches and messages stay apart.
TEST_F(TimeZoneTest, RuleFileWithoutZonesGivesTheShippedRulesAndSaysSo) {
    const std::size_t shippedZones = TtimeZone(ShippedData + "timezone.ini", tell).Zones.size();
    ASSERT_GT(shippedZones, 40u);
    // Empty, sections without zones, or only zones that are refused: the same fallback.
    int n = 0;
    for (const std::string& rules :
         {std::string(), std::string("[General]\nsource=x\n"), std::string("[BAD]\ntime=1e20\n")}) {
        SCOPED_TRACE(rules);
        messages.clear();
        const std::string folder = root + "case " + std::to_string(++n) + "/";
        fs::create_directories(folder);
        const std::string ruleFile = folder + "timezone.ini", cacheFile = folder + "timezone.dat";
        WriteBytes(ruleFile, rules);
        TtimeZone zones(ruleFile, tell);
        EXPECT_EQ(zones.Zones.size(), shippedZones);
        EXPECT_GE(zones.IndexOf("UK"), 0);
        EXPECT_FALSE(fs::exists(cacheFile)); // nothing stands for the empty rules
        ASSERT_FALSE(messages.empty());
        EXPECT_NE(messages.back().find(ruleFile), std::string::npos) << messages.back();
    }
    // Told once per rule file, however often the table is built.
    const std::size_t told = messages.size();
    { const TtimeZone again(root + "case 1/timezone.ini", tell); }
    EXPECT_EQ(messages.size(), told);
}

// Hours must lie within a day. 1e20 and -25 hours are refused, and so is a bias of 100, while
// EDGE's -24 with a bias of 24 is kept. Each refused section is named in the messages.
TEST_F(TimeZoneTest, HoursOutsideADayAreRefusedNamingTheZone) {
    WriteBytes(ruleFile, "[BIG]\ntime=1e20\n\n[HUGE]\ntime=-25\n\n"
                         "[BIAS]\ntime=1\nDaylight=yes\ndaylight bias=100\n\n"
                         "[EDGE]\ntime=-24\nDaylight=yes\ndaylight bias=24\n\n[GOOD]\ntime=5.5\n");
    TtimeZone zones(ruleFile, tell);
    EXPECT_EQ(zones.Keys, (std::vector<std::string>{"EDGE", "GOOD"}));
    const std::string told = [&] {
        std::string all;
        for (const std::string& m : messages) all += m + "\n";
        return all;
    }();
    for (const char* section : {"[BIG]", "[HUGE]", "[BIAS]"})
        EXPECT_NE(told.find(section), std::string::npos) << told;
    // The refused zone is unknown; no loop runs on its hours.
    zones.SetUniversalTime(UtcTime(2026, 6, 1, 12));
    // A refused zone behaves as an unknown key: 0 for both the local time and the date offset.
    EXPECT_EQ(zones.LocalTime("BIG"), 0.0);
    EXPECT_EQ(zones.OffsetOnDate("BIG", 1, 2026, 6), 0.0);
}

TEST_F(TimeZoneTest, CacheIsReadAsWritten) {
    WriteBytes(ruleFile, Rules);
    const TtimeZone built(ruleFile, tell);
    // The second table finds a matching cache and reads it.
    const TtimeZone cached(ruleFile, tell); // from the cache this time
    ASSERT_EQ(cached.Zones.size(), built.Zones.size());
    EXPECT_EQ(cached.Keys, built.Keys);
    const std::string bytes = ReadBytes(cacheFile).substr(CacheHeader);
    ASSERT_EQ(bytes.size(), built.Zones.size() * 76);
    // After the header the cache holds the table's ZoneRule bytes unchanged.
    EXPECT_EQ(0, std::memcmp(bytes.data(), built.Zones.data(), bytes.size()));
    // InDaylight, the last byte of each record, is stored as 0.
    for (std::size_t i = 0; i < bytes.size(); i += 76) EXPECT_EQ(bytes[i + 75], 0); // InDaylight
}

// Every damaged cache is replaced by one rebuilt from the rules, byte for byte the good one, with
// no message. The header fields the cases patch are the magic at 0, the version at 4, the record
// count at 8, the checksum at 12 and the rule file size at 16.
TEST_F(TimeZoneTest, DamagedCacheIsRebuiltFromTheRules) {
    WriteBytes(ruleFile, Rules);
    const std::vector<std::string> keys = TtimeZone(ruleFile, tell).Keys;
    const std::string good = ReadBytes(cacheFile);
    ASSERT_EQ(good.size(), CacheHeader + 11u * 76);

    // An offset far outside a day, to be written with a correct checksum, so only the range check
    // can refuse the record.
    ZoneRule wild;
    wild.Key.Assign("WILD");
    wild.Offset = 1e300;
    std::string random(4096, '\0');
    // Fills 4096 bytes from a fixed integer formula, the same on every run.
    for (std::size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 2654435761u) >> 13);
    // A copy of the good cache with one byte replaced.
    const auto patched = [&](std::size_t at, char byte) {
        std::string bytes = good;
        bytes[at] = byte;
        return bytes;
    };
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"header only", good.substr(0, CacheHeader)},
        {"cut inside a record", good.substr(0, CacheHeader + 3 * 76 + 40)},
        {"one byte more", good + "x"},
        {"random bytes", random},
        {"records without a header", good.substr(CacheHeader)},
        {"another magic", patched(0, 'X')},
        {"another version", patched(4, 9)},
        {"count too high", patched(8, 12)},
        {"a record byte changed", patched(CacheHeader + 76 + 20, '#')},
        {"another rule file size", patched(16, 1)},
        {"hours outside a day, checksum right",
         [&] {
             std::string bytes = good;
             std::memcpy(bytes.data() + CacheHeader, &wild, 76);
             // The 32-bit FNV-1a hash of every byte after the header, stored at offset 12 so the
             // checksum agrees with the changed record.
             std::uint32_t hash = 2166136261u;
             for (std::size_t i = CacheHeader; i < bytes.size(); ++i) {
                 hash ^= static_cast<unsigned char>(bytes[i]);
                 hash *= 16777619u;
             }
             std::memcpy(bytes.data() + 12, &hash, 4);
             return bytes;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(cacheFile, c.bytes);
        EXPECT_EQ(TtimeZone(ruleFile, tell).Keys, keys);
        EXPECT_EQ(ReadBytes(cacheFile), good); // written again, whole
    }
    EXPECT_TRUE(messages.empty());
}

// ZoneCacheFileName puts the shipped rules' cache in the user cache folder and gives each rule
// file its own name. Building the table from the shipped rules must not create or remove
// timezone.dat in the shipped folder.
TEST_F(TimeZoneTest, CacheNeverGoesIntoTheShippedDataFolder) {
    const std::string shippedRules = ShippedData + "timezone.ini";
    const std::string cache = ZoneCacheFileName(shippedRules);
    // rfind from 0 equal to 0 is a starts-with test.
    EXPECT_EQ(cache.rfind(root + "user cache/", 0), 0u) << cache;
    EXPECT_NE(cache, ZoneCacheFileName(root + "elsewhere/timezone.ini")); // each rule file its own cache

    const bool shippedCacheBefore = fs::exists(ShippedData + "timezone.dat");
    const TtimeZone zones(shippedRules, tell);
    EXPECT_GT(zones.Zones.size(), 40u);
    EXPECT_TRUE(fs::exists(cache));
    EXPECT_EQ(fs::exists(ShippedData + "timezone.dat"), shippedCacheBefore);
    EXPECT_EQ(ZoneCacheFileName(ruleFile), cacheFile); // a user's folder keeps it beside the rules
}

// Runs the checks as a user bound by folder permissions: the test's own user, or, when the tests run as root
// (who may write into any folder), a child process that has become the user "nobody". A failed check in the
// child fails the test.
template <class Checks> void AsUserBoundByPermissions(Checks checks) {
    // A non-root user is already bound by permissions, so the checks run in this process.
    if (::geteuid() != 0) return checks();
    // Flushes before fork so buffered output is not written by both processes.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Supplementary groups and the group are dropped before the user, since after setuid the
        // process could no longer change its groups.
        const bool dropped = ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
        if (dropped)
            checks();
        else
            std::fprintf(stderr, "cannot become the user nobody\n");
        std::fflush(nullptr);
        ::_exit(dropped && !::testing::Test::HasFailure() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a check failed as the user nobody";
}

// The rule folder is made readable but not writable. As a user bound by that, building the table
// must leave no cache beside the rules and put it under the user cache folder.
TEST_F(TimeZoneTest, UnwritableFolderPutsTheCacheInTheUserCacheFolder) {
    const std::string folder = root + "read only/";
    fs::create_directories(folder);
    WriteBytes(folder + "timezone.ini", "[AAA]\ntime=1\n");
    // The temporary root is opened to everyone, so "nobody" can reach the folders and create the
    // user cache folder inside it.
    fs::permissions(root, fs::perms::all); // open to the user "nobody" too
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    AsUserBoundByPermissions([&] {
        ASSERT_NE(::access(folder.c_str(), W_OK), 0);
        EXPECT_EQ(ZoneCacheFileName(ruleFile), cacheFile); // a writable folder keeps it beside the rules
        const TtimeZone zones(folder + "timezone.ini", tell);
        EXPECT_EQ(zones.Keys, std::vector<std::string>{"AAA"});
        EXPECT_FALSE(fs::exists(folder + "timezone.dat"));
        const std::string cache = ZoneCacheFileName(folder + "timezone.ini");
        EXPECT_EQ(cache.rfind(root + "user cache/", 0), 0u) << cache;
        EXPECT_TRUE(fs::exists(cache)) << cache;
    });
    // Gives the owner write access back so the temporary folder can be removed.
    fs::permissions(folder, fs::perms::owner_all);
}

// ---- The shipped rule file against the system's tz database ----

// Zones whose local time the rule file cannot give right in 2026-2027 away from the change days (see
// tools/tzgen/README.md): the database still lists changes before the current rule takes over, or a rule
// that falls on another weekday.
const std::set<std::string> Approximations = {"Africa/Casablanca", "Africa/El_Aaiun", "America/Vancouver",
                                              "America/Edmonton",  "America/Inuvik",  "America/Winnipeg",
                                              "America/Havana",    "Asia/Gaza",       "Asia/Hebron"};

// The IANA zones a section stands for: "iana", "iana2", ... joined.
std::vector<std::string> IanaZones(const TmyIniFile& ini, const std::string& section) {
    // Reads "iana", then "iana2", "iana3" and so on up to the first missing key, and splits the
    // joined text at spaces.
    std::string list = ini.ReadString(section, "iana", "");
    for (int n = 2;; ++n) {
        const std::string more = ini.ReadString(section, "iana" + std::to_string(n), "");
        if (more.empty()) break;
        list += " " + more;
    }
    std::vector<std::string> names;
    std::istringstream words(list);
    for (std::string name; words >> name;) names.push_back(name);
    return names;
}

// The shipped rules are copied so their cache lands in the temporary folder. For each section, the
// first and last listed zone that the system knows and that is not an approximation are compared
// with the tz database, or one zone when both are the same.
TEST_F(TimeZoneTest, ShippedRulesAgreeWithTheSystemTzDatabase) {
    const std::string rules = root + "shipped/timezone.ini";
    fs::create_directories(root + "shipped");
    fs::copy_file(ShippedData + "timezone.ini", rules);
    TtimeZone zones(rules, tell);
    const TmyIniFile ini(rules);
    ASSERT_GT(zones.Keys.size(), 40u);

    int zonesChecked = 0, instantsChecked = 0;
    for (const std::string& key : zones.Keys) {
        const std::vector<std::string> names = IanaZones(ini, key);
        ASSERT_FALSE(names.empty()) << key;
        // The first and the last zone of each section that the system knows.
        std::vector<std::string> chosen;
        for (const std::string& name : names)
            if (!Approximations.count(name) &&
                QTimeZone::isTimeZoneIdAvailable(QByteArray::fromStdString(name))) {
                chosen.push_back(name);
                break;
            }
        for (auto name = names.rbegin(); name != names.rend(); ++name)
            if (!Approximations.count(*name) &&
                QTimeZone::isTimeZoneIdAvailable(QByteArray::fromStdString(*name))) {
                if (chosen.empty() || chosen.front() != *name) chosen.push_back(*name);
                break;
            }
        for (const std::string& name : chosen) {
            SCOPED_TRACE(key + " as " + name);
            const QTimeZone tz(QByteArray::fromStdString(name));
            ASSERT_TRUE(tz.isValid());
            ++zonesChecked;
            int mismatches = 0;
            const QDateTime first(QDate(2026, 1, 1), QTime(5, 17, 31), QTimeZone::utc());
            // Steps alternate between an instant and one 12:25:38 later, moving three days every
            // two steps. The loop stops at the end of 2027 or after three mismatches in a zone.
            for (int step = 0; step < 2 * 730 && mismatches < 3; ++step) {
                // Twice a day, every third day, at varying hours.
                const QDateTime at =
                    first.addDays(step / 2 * 3).addSecs(step % 2 * (12 * 3600 + 25 * 60 + 38));
                if (at.date().year() > 2027) break;
                const int offset = tz.offsetFromUtc(at);
                // Our days of change begin at local standard midnight, the real ones some hours later.
                if (tz.offsetFromUtc(at.addSecs(-30 * 3600)) != offset ||
                    tz.offsetFromUtc(at.addSecs(30 * 3600)) != offset)
                    continue;
                const QDateTime local = at.toTimeZone(tz);
                const QDate d = at.date();
                const QTime t = at.time();
                zones.SetUniversalTime(
                    UtcTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()));
                zones.LocalTime(key);
                const QDate ld = local.date();
                const QTime lt = local.time();
                const SYSTEMTIME expected =
                    UtcTime(ld.year(), ld.month(), ld.day(), lt.hour(), lt.minute(), lt.second());
                ++instantsChecked;
                if (Iso(zones.Local) != Iso(expected)) {
                    ++mismatches;
                    ADD_FAILURE() << "at " << at.toString(Qt::ISODate).toStdString() << ": "
                                  << Iso(zones.Local) << ", database " << Iso(expected);
                }
                // The date offset in seconds must equal the database's offset at that instant.
                EXPECT_EQ(zones.OffsetOnDate(key, ld.day(), ld.year(), ld.month()) * 3600.0, offset);
            }
        }
    }
    // At least 90 zones must be checked, and on average 400 instants for each.
    EXPECT_GE(zonesChecked, 90);
    EXPECT_GE(instantsChecked, zonesChecked * 400);
}

} // namespace

// ---- The "time" and "zones" commands ----

namespace {

struct CommandResult {
    int status;
    std::string out, err;
};

// Runs a command with string streams and returns its status and both texts.
CommandResult RunCommand(int (*command)(const std::vector<std::string>&, std::ostream&, std::ostream&),
                         const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = command(args, out, err);
    return {status, out.str(), err.str()};
}

// A parse error is recorded as a test failure, and the document is still returned.
QJsonDocument Json(const std::string& text) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return document;
}

TEST_F(TimeZoneTest, TimeCommandReportsTheZone) {
    // The lowercase key resolves to CET. 12:00 UTC in July is daylight time, +2, so 14:00 local.
    const CommandResult r =
        RunCommand(RunTimeCommand, {"--zone", "cet", "--at", "2026-07-01T12:00Z", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const QJsonObject o = Json(r.out).object();
    EXPECT_EQ(o["key"].toString(), "CET");
    EXPECT_EQ(o["name"].toString(), "Central Europe");
    EXPECT_EQ(o["local"].toString(), "2026-07-01T14:00:00");
    EXPECT_EQ(o["hours"].toDouble(), 14.0);
    EXPECT_TRUE(o["daylight"].toBool());
    EXPECT_EQ(o["state_name"].toString(), "Daylight saving time");
    EXPECT_EQ(o["offset_hours"].toDouble(), 2.0);
    EXPECT_EQ(o["time_text"].toString(), "2:00:00 pm");
    EXPECT_EQ(o["date_text"].toString(), "Wednesday  1 July 2026");

    // Across the date line, in another language, with a 24-hour clock.
    const CommandResult g = RunCommand(RunTimeCommand, {"--zone", "NZ", "--at", "2026-12-31T11:30:15Z",
                                                        "--json", "--24-hour", "--language", "German"});
    ASSERT_EQ(g.status, 0) << g.err;
    const QJsonObject n = Json(g.out).object();
    EXPECT_EQ(n["local"].toString(), "2027-01-01T00:30:15");
    EXPECT_TRUE(n["daylight"].toBool());
    EXPECT_EQ(n["offset_hours"].toDouble(), 13.0);
    EXPECT_EQ(n["time_text"].toString(), "0:30:15");
    EXPECT_EQ(n["date_text"].toString(),
              QString::fromStdString(Translate(Word::Friday) + "  1 " + Translate(Word::January) + " 2027"));
    // The German word must differ from the English one, so an untranslated date would fail.
    EXPECT_NE(Translate(Word::Friday), "Friday");
}

TEST_F(TimeZoneTest, TimeCommandRefusesUnknownKeysAndBadArguments) {
    // An unknown key gives status 2, nothing on standard output and a message quoting the key.
    const CommandResult unknown = RunCommand(RunTimeCommand, {"--zone", "XYZ", "--at", "2026-07-01T12:00Z"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_TRUE(unknown.out.empty());
    EXPECT_NE(unknown.err.find("unknown zone key \"XYZ\""), std::string::npos) << unknown.err;
    // No arguments, --zone without a value, 30 February, an unknown option and an unknown language
    // are each usage errors with the usage text.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{},
                                               {"--zone"},
                                               {"--zone", "CET", "--at", "2026-02-30T12:00Z"},
                                               {"--zone", "CET", "--bogus"},
                                               {"--zone", "CET", "--language", "no such language"}}) {
        const CommandResult r = RunCommand(RunTimeCommand, args);
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_NE(r.err.find("usage:"), std::string::npos);
    }
}

TEST_F(TimeZoneTest, ZonesCommandListsEveryZoneInTableOrder) {
    // The list must hold one entry per shipped zone, in table order.
    const CommandResult r = RunCommand(RunZonesCommand, {"--at", "2026-01-15T12:00Z", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const QJsonArray list = Json(r.out).array();
    const TtimeZone zones(ShippedData + "timezone.ini", tell);
    ASSERT_EQ(list.size(), static_cast<qsizetype>(zones.Keys.size()));
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QJsonObject o = list[i].toObject();
        EXPECT_EQ(o["key"].toString().toStdString(), zones.Keys[static_cast<std::size_t>(i)]);
        // The offset on the local date agrees with the local time shown.
        const QDateTime local = QDateTime::fromString(o["local"].toString(), Qt::ISODate);
        const QDateTime universal(QDate(2026, 1, 15), QTime(12, 0), QTimeZone::utc());
        // The local time read as UTC, minus the universal instant, must equal offset_hours in
        // seconds.
        EXPECT_EQ(QDateTime(local.date(), local.time(), QTimeZone::utc()).toSecsSinceEpoch() -
                      universal.toSecsSinceEpoch(),
                  std::lround(o["offset_hours"].toDouble() * 3600))
            << o["key"].toString().toStdString();
    }
    const CommandResult text = RunCommand(RunZonesCommand, {"--at", "2026-01-15T12:00Z"});
    ASSERT_EQ(text.status, 0);
    // The text form prints one line per zone plus one more.
    EXPECT_EQ(static_cast<std::size_t>(std::count(text.out.begin(), text.out.end(), '\n')),
              zones.Keys.size() + 1);
}

} // namespace
