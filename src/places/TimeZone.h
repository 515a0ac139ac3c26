// The zone table TtimeZone: zone rules from "timezone.ini", their binary cache, local times, daylight saving
// and the clock and date texts.
#pragma once

#include "astro/Calendar.h"
#include "foundation/Messages.h" // ProblemSink

#include <bit>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// How a zone keeps daylight saving.
enum DaylightMode : std::uint8_t {
    DaylightNone = 0,    // "no"
    DaylightWeekday = 1, // "yes": the n-th or last given weekday of a month
    DaylightFixed = 2,   // "fixed date": month and day
};

// A text of at most N bytes behind its length byte. A length byte above N (a damaged cache) reads as N.
template <std::size_t N> struct ShortText {
    std::uint8_t Length = 0;
    char Chars[N] = {};

    std::string Text() const { return std::string(Chars, Length <= N ? Length : N); }
    // Keeps the first N bytes of the text; the bytes after them are cleared.
    void Assign(const std::string& text);
};

#pragma pack(push, 1)
// One zone's rule. The same 76 bytes in memory and in the cache file's records (little-endian, no padding).
struct ZoneRule {
    ShortText<8> Key;        // zone key: the section name, cut to 8 characters
    ShortText<40> Name;      // display name
    double Offset = 0;       // hours to add to universal time for local standard time (east positive)
    double DaylightBias = 0; // hours to add to local standard time while daylight saving is in force
    std::uint8_t Mode = DaylightNone; // DaylightMode
    std::uint8_t StartMonth = 0;      // 1-12
    std::uint8_t StartDay = 0;        // day of month (fixed dates)
    std::uint8_t StartDayOfWeek = 0;  // 0 = Sunday .. 6 = Saturday (weekday rule)
    std::uint8_t StartOccurrence = 0; // 1-4 = first to fourth such weekday; 0 = the last one (weekday rule)
    std::uint8_t EndMonth = 0;        // as for the start
    std::uint8_t EndDay = 0;
    std::uint8_t EndDayOfWeek = 0;
    std::uint8_t EndOccurrence = 0;
    std::uint8_t InDaylight = 0; // the last daylight decision for this zone; 0 in the cache file
};
#pragma pack(pop)
static_assert(sizeof(ZoneRule) == 76, "a zone rule is 76 bytes in memory and in the cache file");
static_assert(std::endian::native == std::endian::little, "the cache file is the little-endian memory image");

// The table of zones and the questions of civil time. Zone keys compare without regard to letter case.
class TtimeZone {
public:
    // Builds the table from the rule file (through its cache, see ZoneCacheFileName), takes the computer's
    // local clock reading as a provisional Universal and selects the zone "UNK". What the rule file had
    // wrong (zones left out, a file not read, the shipped rules put in its place) is told to `tell`.
    explicit TtimeZone(const std::string& zoneFile, const ProblemSink& tell = {});

    // Sets the reference instant (universal time) and UniversalHours.
    void SetUniversalTime(const SYSTEMTIME& universal);
    // Makes the key current and reads its names of standard and daylight saving time from the rule file; a
    // name the file lacks is the current language's "Standard time" or "Daylight saving time".
    void SelectZone(const std::string& key);
    // The local clock time in hours (0 to below 24) of the zone at Universal; fills Local, LastIndex,
    // DaylightState and the zone's InDaylight. An unknown key gives 0 with Local = Universal.
    double LocalTime(const std::string& key);
    // The zone's offset from universal time in hours on that civil date, daylight bias included; 0 for an
    // unknown key. Note the order of the date arguments.
    double OffsetOnDate(const std::string& key, int day, int year, int month);
    // StandardName or DaylightName after DaylightState (the language's word looked up now when the rule file
    // names none); empty for any other state.
    std::string StateName() const;
    // A clock time in hours as "H:MM:SS" / "H:MM", in twelve-hour form followed by the am or pm word.
    static std::string TimeText(bool twelveHour, double hours);
    static std::string ShortTimeText(bool twelveHour, double hours);
    // "Weekday  D Month YYYY" in the current language.
    static std::string DateText(const SYSTEMTIME& time);
    // Days since 1 January of the record's year (0 on 1 January), with the time of day as a fraction when
    // asked for; 0 for an impossible date.
    static double DayOfYear(const SYSTEMTIME& time, bool withTime);

    // The index of the key in Keys, -1 when unknown.
    int IndexOf(const std::string& key) const;

    SYSTEMTIME Universal;          // the reference instant, universal time
    std::string StandardName;      // the selected zone's name of standard time
    std::string DaylightName;      // its name of daylight saving time
    int LastIndex = -1;            // zone of the last LocalTime, -1 when its key was unknown
    int DaylightState = 0;         // 0 standard time, 1 daylight saving time (last LocalTime)
    std::string CurrentKey;        // the selected zone's key
    std::string ZoneFile;          // full name of the rule file
    std::vector<ZoneRule> Zones;   // the table, in the order of the rule file's sections
    std::vector<std::string> Keys; // Key of each entry of Zones
    SYSTEMTIME Local;              // local date and time of the last LocalTime
    double UniversalHours = 0;     // hours of the day of Universal
    bool Use24Hour = false;        // the user's choice of a 24-hour clock

    // The rule file the table came from: ZoneFile, or the shipped one put in the place of a file without
    // zones.
    const std::string& RulesFrom() const { return RuleSource; }

private:
    void BuildTable(const ProblemSink& tell);
    // The current language's word for a state, as language text.
    static std::string StateWord(const char* englishText);
    bool ownStandardName = false, ownDaylightName = false; // the rule file names the selected zone's states

    std::string RuleSource; // the rule file the table came from: ZoneFile, or the shipped one in its place
    std::unordered_map<std::string, int> keyIndex; // lower-case key -> its first entry, for Keys as built
    std::size_t indexedKeys = 0;                   // the size of Keys when keyIndex was built
};

class TmyIniFile;
// The rule of one section of a rule file as the table reads it ("Daylight" in any letter case; an unknown
// word reads as no daylight saving).
ZoneRule ZoneRuleOfSection(const TmyIniFile& ruleFile, const std::string& section);

// The day of the year (1 = 1 January) on which one end of a zone's daylight period falls in that year.
int DaylightBoundaryDay(const ZoneRule& zone, int year, bool start);

// Adds an offset to a clock reading: the record gets the local date and clock time of t + offsetHours
// (t in hours of the record's date); gives the new clock time in hours, 0 to below 24.
double AddOffsetToClock(SYSTEMTIME& time, double offsetHours, double clockHours);

// The cache file of a rule file: its name with the last three characters replaced by "dat", beside it; when
// that folder is a shipped data folder or cannot be written, a file of that name (marked with the rule
// file's path) in ZoneCacheFolder().
std::string ZoneCacheFileName(const std::string& zoneFile);

// The per-user folder of zone caches that cannot lie beside their rule file: the user's cache folder
// + "vantor/" unless set.
std::string ZoneCacheFolder();
void SetZoneCacheFolder(const std::string& folder);

// Whether the folder is (inside) the data folder the program ships, which is never written.
bool IsShippedDataFolder(const std::string& folder);
