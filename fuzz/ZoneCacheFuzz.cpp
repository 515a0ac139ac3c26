// Fuzz target: the zone table over outside bytes. The first byte chooses the mode; the rest is
//   even first byte: the zone cache "timezone.dat" beside a small rule file: a whole cache of that rule file
//                    is read as it stands, anything else is rebuilt from the rules;
//   odd first byte:  the rule file "timezone.ini" itself, with no cache yet, so the table is built from it
//                    and the cache written (a second table must then read the same records from that cache);
//                    a rule file without a usable zone gives the shipped rules and no cache.
// Every zone of the table then gives its local time, daylight state and texts at a few instants, and its
// offset on a few dates.
#include "FuzzFiles.h"

#include "astro/Calendar.h"
#include "foundation/IniStore.h"
#include "foundation/Utilities.h"
#include "language/Dictionary.h"
#include "places/TimeZone.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using fuzzfiles::ReadBytes;
using fuzzfiles::WorkFolder;
using fuzzfiles::WriteBytes;

constexpr std::size_t RecordSize = sizeof(ZoneRule);
constexpr std::size_t CacheHeader = 32;
constexpr std::size_t MaxSelectedZones = 4; // SelectZone reads the rule file again for every call

const char* const SmallRuleFile = "[General]\nsource=fuzz\n\n"
                                  "[GMT]\nname=Greenwich\ntime=0\nStandard name=Greenwich Mean Time\n"
                                  "Daylight name=British Summer Time\n\n"
                                  "[CET]\nname=Central Europe\ntime=1\nDaylight=yes\n";

std::string CacheFolder() {
    return WorkFolder() + "cache-mode/";
}
std::string RuleFolder() {
    return WorkFolder() + "rule-mode/";
}

struct Instant {
    int year, month, day, hour, minute, second;
    bool inCalendar; // the local date stays a real date of the calendar's range
};
// Turns of the year and of the day, daylight changes in the northern and southern summer, the calendar's
// ends.
constexpr Instant Instants[] = {
    {2024, 3, 31, 1, 30, 0, true},  {2023, 12, 31, 23, 59, 59, true}, {2000, 1, 1, 0, 0, 0, true},
    {2024, 2, 29, 12, 0, 0, true},  {2024, 10, 6, 15, 0, 0, true},    {1601, 1, 1, 0, 0, 0, true},
    {3999, 12, 31, 23, 0, 0, true}, {1, 1, 1, 0, 0, 0, false},        {4000, 12, 31, 23, 59, 59, false},
};

struct CivilDate {
    int day, year, month;
};
constexpr CivilDate Dates[] = {{1, 2024, 1}, {31, 2024, 12}, {29, 2024, 2}, {15, 1999, 7}, {1, 4000, 3}};

SYSTEMTIME MakeTime(const Instant& at) {
    SYSTEMTIME time;
    time.wYear = static_cast<std::uint16_t>(at.year);
    time.wMonth = static_cast<std::uint16_t>(at.month);
    time.wDay = static_cast<std::uint16_t>(at.day);
    time.wHour = static_cast<std::uint16_t>(at.hour);
    time.wMinute = static_cast<std::uint16_t>(at.minute);
    time.wSecond = static_cast<std::uint16_t>(at.second);
    time.wDayOfWeek = static_cast<std::uint16_t>(DayOfWeekOf(EncodeDateSerial(at.year, at.month, at.day)));
    return time;
}

bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Every zone at every instant and on every date.
void Exercise(TtimeZone& zones) {
    FUZZ_CHECK(zones.Keys.size() == zones.Zones.size());
    for (std::size_t i = 0; i < zones.Zones.size(); ++i) {
        FUZZ_CHECK(zones.Keys[i] == zones.Zones[i].Key.Text());
        FUZZ_CHECK(zones.Keys[i].size() <= 8);
    }
    for (std::size_t i = 0; i < zones.Keys.size() && i < MaxSelectedZones; ++i) {
        zones.SelectZone(zones.Keys[i]);
        FUZZ_CHECK(zones.StandardName.size() <= 255 && zones.DaylightName.size() <= 255);
    }
    bool twelveHour = false;
    for (const Instant& at : Instants) {
        zones.SetUniversalTime(MakeTime(at));
        for (const std::string& key : zones.Keys) {
            const double hours = zones.LocalTime(key);
            FUZZ_CHECK(hours >= 0 && hours < 24);
            FUZZ_CHECK(zones.LastIndex == zones.IndexOf(key) && zones.LastIndex >= 0);
            FUZZ_CHECK(zones.DaylightState == 0 || zones.DaylightState == 1);
            const SYSTEMTIME& local = zones.Local;
            FUZZ_CHECK(local.wHour < 24 && local.wMinute < 60 && local.wSecond < 60);
            FUZZ_CHECK(std::fabs(hours * 3600 - (local.wHour * 3600 + local.wMinute * 60 + local.wSecond)) <
                       1e-6);
            FUZZ_CHECK(local.wDayOfWeek < 7);
            if (at.inCalendar) {
                FUZZ_CHECK(local.wMonth >= 1 && local.wMonth <= 12);
                FUZZ_CHECK(local.wDay >= 1 && local.wDay <= DaysInMonth(local.wYear, local.wMonth));
                FUZZ_CHECK(local.wDayOfWeek ==
                           DayOfWeekOf(EncodeDateSerial(local.wYear, local.wMonth, local.wDay)));
            }
            const std::string state = zones.StateName();
            FUZZ_CHECK(state == (zones.DaylightState == 1 ? zones.DaylightName : zones.StandardName));
            twelveHour = !twelveHour;
            FUZZ_CHECK(!TtimeZone::TimeText(twelveHour, hours).empty());
            FUZZ_CHECK(!TtimeZone::ShortTimeText(!twelveHour, hours).empty());
            FUZZ_CHECK(!TtimeZone::DateText(local).empty());
        }
    }
    for (std::size_t i = 0; i < zones.Keys.size(); ++i) {
        const ZoneRule& zone = zones.Zones[i];
        const int index = zones.IndexOf(zones.Keys[i]);
        // A key met again further down answers with its first entry.
        if (index != static_cast<int>(i)) continue;
        TtimeZone::TimeText(true, zone.Offset);
        TtimeZone::ShortTimeText(false, zone.DaylightBias);
        for (const CivilDate& date : Dates) {
            const double offset = zones.OffsetOnDate(zones.Keys[i], date.day, date.year, date.month);
            FUZZ_CHECK(SameBits(offset, zone.Offset) || SameBits(offset, zone.Offset + zone.DaylightBias));
            TtimeZone::TimeText(false, offset);
        }
    }
}

void CacheMode(const std::string& bytes) {
    const std::string ruleFile = CacheFolder() + "timezone.ini";
    const std::string cacheFile = CacheFolder() + "timezone.dat";
    WriteBytes(cacheFile, bytes);
    TtimeZone zones(ruleFile);
    const std::string after = ReadBytes(cacheFile);
    if (after == bytes) {
        // Read as it stands: a whole image of header and records.
        FUZZ_CHECK(bytes.size() == CacheHeader + zones.Zones.size() * RecordSize);
        if (!zones.Zones.empty())
            FUZZ_CHECK(std::memcmp(zones.Zones.data(), bytes.data() + CacheHeader,
                                   zones.Zones.size() * RecordSize) == 0);
    } else {
        // Rebuilt from the small rule file, and read as written the next time.
        FUZZ_CHECK(zones.Keys == (std::vector<std::string>{"GMT", "CET"}));
        const TtimeZone again(ruleFile);
        FUZZ_CHECK(again.Keys == zones.Keys);
        FUZZ_CHECK(ReadBytes(cacheFile) == after);
    }
    Exercise(zones);
}

void RuleMode(const std::string& bytes) {
    const std::string ruleFile = RuleFolder() + "timezone.ini";
    const std::string cacheFile = RuleFolder() + "timezone.dat";
    WriteBytes(ruleFile, bytes);
    fs::remove(cacheFile);
    TtimeZone zones(ruleFile);

    // One record per section but "General", in file order, each field cut to its size.
    const TmyIniFile ini(ruleFile);
    std::vector<std::string> sections;
    ini.ReadSections(sections);
    // The zones whose offset and daylight bias lie within a day.
    std::vector<std::string> zoneSections;
    for (const std::string& section : sections) {
        if (section == "General") continue;
        const double offset = ini.ReadFloat(section, "time", 0);
        const std::string daylight = LowerCase(ini.ReadString(section, "Daylight", "no"));
        const double bias =
            daylight == "yes" || daylight == "fixed date" ? ini.ReadFloat(section, "daylight bias", 1) : 0;
        if (std::isfinite(offset) && std::fabs(offset) <= 24 && std::isfinite(bias) && std::fabs(bias) <= 24)
            zoneSections.push_back(section);
    }
    if (zoneSections.empty()) {
        // No usable zone: the shipped rules stand in, and no cache is written for them.
        FUZZ_CHECK(zones.Zones.size() > 40);
        FUZZ_CHECK(!fs::exists(cacheFile));
        return;
    }
    FUZZ_CHECK(zones.Zones.size() == zoneSections.size());
    for (std::size_t i = 0; i < zones.Zones.size(); ++i) {
        const ZoneRule& rule = zones.Zones[i];
        FUZZ_CHECK(rule.Key.Length <= 8 && rule.Name.Length <= 40);
        FUZZ_CHECK(zoneSections[i].compare(0, rule.Key.Length, rule.Key.Text()) == 0);
        FUZZ_CHECK(
            ini.ReadString(zoneSections[i], "name", "").compare(0, rule.Name.Length, rule.Name.Text()) == 0);
        FUZZ_CHECK(rule.Mode <= DaylightFixed && rule.InDaylight == 0);
        for (std::size_t k = rule.Key.Length; k < 8; ++k) FUZZ_CHECK(rule.Key.Chars[k] == 0);
        for (std::size_t k = rule.Name.Length; k < 40; ++k) FUZZ_CHECK(rule.Name.Chars[k] == 0);
    }

    // The cache just written is the table's image, and a second table reads the same records from it.
    const std::string cache = ReadBytes(cacheFile);
    FUZZ_CHECK(cache.size() == CacheHeader + zones.Zones.size() * RecordSize);
    FUZZ_CHECK(std::memcmp(cache.data() + CacheHeader, zones.Zones.data(), cache.size() - CacheHeader) == 0);
    {
        const TtimeZone again(ruleFile);
        FUZZ_CHECK(again.Keys == zones.Keys);
        FUZZ_CHECK(std::memcmp(again.Zones.data(), zones.Zones.data(), cache.size() - CacheHeader) == 0);
    }
    Exercise(zones);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fs::create_directories(CacheFolder());
    fs::create_directories(RuleFolder());
    const std::string ruleFile = CacheFolder() + "timezone.ini";
    WriteBytes(ruleFile, SmallRuleFile);
    const struct timespec past[2] = {{978307200, 0}, {978307200, 0}}; // 1 January 2001
    if (::utimensat(AT_FDCWD, ruleFile.c_str(), past, 0) != 0) std::abort();
    // The cache of each mode lies beside its rule file.
    FUZZ_CHECK(ZoneCacheFileName(ruleFile) == CacheFolder() + "timezone.dat");
    FUZZ_CHECK(ZoneCacheFileName(RuleFolder() + "timezone.ini") == RuleFolder() + "timezone.dat");
    SetZoneCacheFolder(WorkFolder() + "cache/");
    SetDefaultLanguageFolder(std::string(VANTOR_SOURCE_DATA_DIR) + "languages/");
    SetQordIniFile(WorkFolder() + "qord.ini");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0)
        CacheMode(bytes);
    else
        RuleMode(bytes);
    return 0;
}
