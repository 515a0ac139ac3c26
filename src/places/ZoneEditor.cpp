// The zone editor's logic: reading a zone as the editor shows it, the writes of its edits, rule-file import.
#include "places/ZoneEditor.h"

#include "foundation/FileIo.h"
#include "foundation/IniStore.h"
#include "foundation/Utilities.h"
#include "language/Dictionary.h"
#include "language/GeneralTexts.h"
#include "language/Texts.h"
#include "places/TimeZone.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

// The one section of a rule file that is not a zone; IsZoneSection compares it without letter
// case.
const char* const GeneralSection = "General";

// The whole-number value of a key, clamped to [low, high]; the default when missing or not a number.
int ReadClamped(const TmyIniFile& ini, const std::string& section, const char* key, int defaultValue, int low,
                int high) {
    // A value outside its list reads as the nearer end: a "Daylight start month" of 15 shows as 12
    // and one of -3 as 1.
    return std::clamp(ini.ReadInteger(section, key, defaultValue), low, high);
}

// Every section other than "General" counts as a zone, so an extra or misspelt section is taken as
// a zone too.
bool IsZoneSection(const std::string& section) {
    return !SameText(section, GeneralSection);
}

} // namespace

// Unknown falls through to the empty word, so DaylightValues writes an empty "Daylight" value for
// it.
const char* DaylightWordOf(ZoneDaylight daylight) {
    switch (daylight) {
    case ZoneDaylight::None:
        return "no";
    case ZoneDaylight::Fixed:
        return "fixed date";
    case ZoneDaylight::Weekday:
        return "yes";
    case ZoneDaylight::Unknown:
        break;
    }
    return "";
}

// The word is trimmed and lower-cased first, so " Fixed Date " gives Fixed; an empty or other word
// gives Unknown.
ZoneDaylight DaylightOfWord(const std::string& word) {
    const std::string lower = LowerCase(TrimBlanks(word));
    if (lower == "no") return ZoneDaylight::None;
    if (lower == "fixed date") return ZoneDaylight::Fixed;
    if (lower == "yes") return ZoneDaylight::Weekday;
    return ZoneDaylight::Unknown;
}

std::vector<RuleFileZone> RuleFileZones(const std::string& ruleFile) {
    const TmyIniFile ini(ruleFile);
    std::vector<std::string> sections;
    ini.ReadSections(sections);
    std::vector<RuleFileZone> zones;
    for (const std::string& section : sections)
        if (IsZoneSection(section)) zones.push_back({section, ini.ReadString(section, "name", section)});
    return zones;
}

ZoneEditorValues ReadZoneEditorValues(const std::string& ruleFile, const std::string& key) {
    const TmyIniFile ini(ruleFile);
    ZoneEditorValues v;
    // The offset stays as the file's text, unparsed, so a malformed "time" is shown as written.
    v.OffsetText = ini.ReadString(key, "time", "0.00");
    v.Daylight = DaylightOfWord(ini.ReadString(key, "Daylight", "no"));
    v.StartDay = ReadClamped(ini, key, "Daylight start day", 1, 1, 31);
    v.StartMonth = ReadClamped(ini, key, "Daylight start month", 1, 1, 12);
    v.EndDay = ReadClamped(ini, key, "Daylight end day", 1, 1, 31);
    v.EndMonth = ReadClamped(ini, key, "Daylight end month", 1, 1, 12);
    // These keys use the file's spelling "occurence"; DaylightValues writes the same strings, so
    // both must change together.
    v.StartOccurrence = ReadClamped(ini, key, "Daylight start occurence", 1, 0, 4);
    v.StartDayOfWeek = ReadClamped(ini, key, "Daylight start day of week", 1, 0, 6);
    v.EndOccurrence = ReadClamped(ini, key, "Daylight end occurence", 1, 0, 4);
    v.EndDayOfWeek = ReadClamped(ini, key, "Daylight end day of week", 1, 0, 6);
    return v;
}

// On false, hours is left unchanged. Both bounds are inclusive: "14" and "-14" are accepted,
// "14.01" is refused, and "5,5" reads as 5.5.
bool ParseZoneOffset(const std::string& text, double& hours) {
    std::string dotted = TrimBlanks(text);
    std::replace(dotted.begin(), dotted.end(), ',', '.');
    double value = 0;
    if (dotted.empty() || !ParseReal(dotted, value) || !std::isfinite(value) || value < MinZoneOffsetHours ||
        value > MaxZoneOffsetHours)
        return false;
    hours = value;
    return true;
}

std::string ZoneOffsetText(double hours) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", hours);
    // "%.2f" turns -0.001 into "-0.00", which is written as "0.00" so the file holds no negative
    // zero; 5.5 gives "5.50" and -3.25 gives "-3.25".
    return std::string(buffer) == "-0.00" ? "0.00" : buffer;
}

ZoneValues OffsetValues(double hours) {
    return {{"time", ZoneOffsetText(hours)}};
}

// Fixed writes the four date values, Weekday its six values (the months are shared with the fixed
// group), and None or Unknown only "Daylight"; values not written stay in the file as they are.
ZoneValues DaylightValues(ZoneDaylight daylight, const ZoneEditorValues& shown) {
    ZoneValues values{{"Daylight", DaylightWordOf(daylight)}};
    const auto add = [&](const char* key, int value) { values.emplace_back(key, std::to_string(value)); };
    if (daylight == ZoneDaylight::Fixed) {
        add("Daylight start day", shown.StartDay);
        add("Daylight start month", shown.StartMonth);
        add("Daylight end day", shown.EndDay);
        add("Daylight end month", shown.EndMonth);
    } else if (daylight == ZoneDaylight::Weekday) {
        add("Daylight start occurence", shown.StartOccurrence);
        add("Daylight start day of week", shown.StartDayOfWeek);
        add("Daylight start month", shown.StartMonth);
        add("Daylight end occurence", shown.EndOccurrence);
        add("Daylight end day of week", shown.EndDayOfWeek);
        add("Daylight end month", shown.EndMonth);
    }
    return values;
}

bool WriteZoneValues(const std::string& ruleFile, const std::string& key, const ZoneValues& values) {
    return IniWriteValues(ruleFile, key, values);
}

// The checks run in this order: name, same file, readable, every zone valid, at least one zone.
// Only after all of them does anything get written.
RuleImport ImportRuleFile(const std::string& source, const std::string& ruleFile,
                          const std::vector<std::string>& placeZones) {
    RuleImport result;
    if (LowerCase(fs::path(source).filename().string()) != "timezone.ini") {
        result.Message = GeneralUtf8(GeneralText::RuleFileNameNeeded);
        result.WrongRequest = true;
        return result;
    }
    std::error_code error;
    // With an error code, a path that does not exist makes equivalent return false, so a missing
    // rule file does not refuse the import.
    if (fs::equivalent(source, ruleFile, error)) {
        result.Message = GeneralUtf8(GeneralText::RuleFileIsInUse);
        result.WrongRequest = true;
        return result;
    }
    std::string contents;
    // The bytes read here are the ones written later; the checks below read the source again
    // through TmyIniFile.
    if (!ReadWholeFile(source, contents, MaxIniFileBytes)) {
        result.Message = GeneralUtf8(GeneralText::FileNotRead, source);
        return result;
    }
    // Every zone section must hold an offset within range.
    const TmyIniFile ini(source);
    std::vector<std::string> sections;
    ini.ReadSections(sections);
    std::set<std::string> keys;
    for (const std::string& section : sections) {
        if (!IsZoneSection(section)) continue;
        double hours = 0;
        // Unlike ParseZoneOffset, no comma or blank is handled here, so a "time" of "5,5" refuses
        // the whole file.
        const std::string time = ini.ReadString(section, "time", "");
        if (!ParseReal(time, hours) || !std::isfinite(hours) || hours < MinZoneOffsetHours ||
            hours > MaxZoneOffsetHours) {
            result.Message = GeneralUtf8(GeneralText::NotARuleFile, source);
            return result;
        }
        // Keys are lower-cased so that the MissingKeys test ignores letter case.
        keys.insert(LowerCase(section));
        ++result.Zones;
    }
    if (result.Zones == 0) {
        result.Message = GeneralUtf8(GeneralText::NotARuleFile, source);
        return result;
    }
    std::string old;
    // With no readable rule file there is no backup, and Backup stays empty.
    const bool hadOld = ReadWholeFile(ruleFile, old, MaxIniFileBytes);
    const std::string backup = ruleFile + ".bak";
    // The backup is written first; if it fails, the rule file is left untouched. If the new
    // contents then fail, the .bak copy has already been replaced.
    if ((hadOld && !WriteFileAtomic(backup, old)) || !WriteFileAtomic(ruleFile, contents)) {
        result.Message = GeneralUtf8(GeneralText::FileNotWritten, hadOld ? backup : ruleFile);
        // A failed write reports no zones even though the source was valid.
        result.Zones = 0;
        return result;
    }
    if (hadOld) result.Backup = backup;
    // The error code keeps a missing cache file from throwing.
    fs::remove(ZoneCacheFileName(ruleFile), error);
    for (const std::string& key : placeZones)
        if (!keys.count(LowerCase(key))) result.MissingKeys.push_back(key);
    result.Done = true;
    return result;
}

// Sections whose name starts with "location " in any letter case are read. Repeats are dropped
// without letter case and the first spelling is kept, so "Europe" then "europe" gives one key.
std::vector<std::string> PlaceZoneKeys(const std::string& locationsFile) {
    const TmyIniFile ini(locationsFile);
    std::vector<std::string> sections;
    ini.ReadSections(sections);
    std::vector<std::string> keys;
    std::set<std::string> seen;
    for (const std::string& section : sections) {
        if (LowerCase(section).rfind("location ", 0) != 0) continue;
        const std::string zone = TrimBlanks(ini.ReadString(section, "zone", ""));
        if (!zone.empty() && seen.insert(LowerCase(zone)).second) keys.push_back(zone);
    }
    return keys;
}
