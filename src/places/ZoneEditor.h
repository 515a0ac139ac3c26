// The zone editor's logic without its controls: a zone's rule as the editor shows it, the writes of each
// edit (one atomic write per edit) and the import of a whole rule file.
#pragma once

#include <string>
#include <utility>
#include <vector>

// The daylight choices of the editor, with the words the rule file stores for them.
enum class ZoneDaylight {
    None,    // "no"
    Fixed,   // "fixed date"
    Weekday, // "yes"
    Unknown, // any other word: the editor shows no choice of its own
};
// The rule file's word of a choice ("no", "fixed date", "yes"); empty for Unknown.
const char* DaylightWordOf(ZoneDaylight daylight);
// The choice a "Daylight" value stands for, in any letter case (as the zone table reads it).
ZoneDaylight DaylightOfWord(const std::string& word);

// Offsets from universal time the editor accepts, hours.
inline constexpr double MinZoneOffsetHours = -14;
inline constexpr double MaxZoneOffsetHours = 14;

// A zone of a rule file: its section name and its "name".
struct RuleFileZone {
    std::string Key;
    std::string Name; // as the file holds it (language-file text)
};
// The zone sections of a rule file in file order ("General" left out).
std::vector<RuleFileZone> RuleFileZones(const std::string& ruleFile);

// One zone's rule as the editor shows it: every list position within its list.
struct ZoneEditorValues {
    std::string OffsetText = "0.00"; // "time" as written in the file (default "0.00")
    ZoneDaylight Daylight = ZoneDaylight::None;
    int StartDay = 1, StartMonth = 1, EndDay = 1, EndMonth = 1; // fixed dates: 1-31, 1-12
    int StartOccurrence = 1, StartDayOfWeek = 1;                // weekday rule: 0 last, 1-4; 0 Sunday-6
    int EndOccurrence = 1, EndDayOfWeek = 1;
};
// Reads a zone's rule; a value outside its list shows as the nearest entry of the list, a missing one as
// the list's default (day, month and occurrence 1, weekday 1).
ZoneEditorValues ReadZoneEditorValues(const std::string& ruleFile, const std::string& key);

// An offset typed by the user: a decimal number with "." or "," as its mark, within the accepted range.
bool ParseZoneOffset(const std::string& text, double& hours);
// The offset as the rule file stores it: two decimals, "." as the mark.
std::string ZoneOffsetText(double hours);

// The keys and values one edit writes to the zone's section.
using ZoneValues = std::vector<std::pair<std::string, std::string>>;
// "time".
ZoneValues OffsetValues(double hours);
// "Daylight" and, for fixed dates or the weekday rule, every value of that group as given.
ZoneValues DaylightValues(ZoneDaylight daylight, const ZoneEditorValues& shown);
// Writes the values to the zone's section in one atomic write; false when the file was not written.
bool WriteZoneValues(const std::string& ruleFile, const std::string& key, const ZoneValues& values);

// The outcome of a rule-file import.
struct RuleImport {
    bool Done = false;
    std::string Message;                  // why the import was refused, else empty
    bool WrongRequest = false;            // refused for the file's name or for being the rule file in use
    int Zones = 0;                        // zone sections of the new file
    std::string Backup;                   // the old rule file's copy ("timezone.ini.bak"), empty if none
    std::vector<std::string> MissingKeys; // zone keys of places that the new file lacks
};
// Replaces the rule file by the file `source`, whose name must be "timezone.ini" (any letter case) and
// whose zone sections each hold a number "time" within the accepted range. The old file is kept as
// ruleFile + ".bak", the new contents are written atomically whatever the files' times, and the zone
// cache is deleted so that the next start builds the table afresh. Refused (nothing changed) for another
// name, the rule file itself, a file that is no rule file, or a failed write. placeZones: the zone keys of
// the user's places, checked against the new file.
RuleImport ImportRuleFile(const std::string& source, const std::string& ruleFile,
                          const std::vector<std::string>& placeZones);

// The zone keys of the places of a settings or locations file (sections "location N", key "zone"),
// without repeats, in list order.
std::vector<std::string> PlaceZoneKeys(const std::string& locationsFile);
