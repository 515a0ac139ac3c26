// The "vantor zones rule|edit|import" commands: one zone's rule shown or changed, the rule file replaced.
#include "app/cli/ZoneEditCommands.h"
#include "app/cli/CommandLine.h"

#include "foundation/IniStore.h"
#include "foundation/Json.h"
#include "foundation/Utilities.h"
#include "language/Dictionary.h"
#include "places/TimeZone.h"
#include "places/ZoneEditor.h"
#include "settings/Settings.h"
#include "settings/Setup.h"

#include <QDate>

#include <array>
#include <optional>

namespace {

// Weekday names by index, 0 for Sunday through 6 for Saturday; ParseWhen matches the first three
// letters of a word against them, and BoundaryText prints them.
constexpr std::array<const char*, 7> WeekdayNames = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
// Occurrence names by index: 0 is "last" and 1 to 4 are first to fourth. ParseWhen also takes the
// bare index, so "0:sun/3" means the same as "last:sun/3".
constexpr std::array<const char*, 5> OccurrenceNames = {"last", "first", "second", "third", "fourth"};

// The file named by --rules. When the option is absent or given empty, it is ZoneFileName in the
// command data folder.
std::string RuleFileOf(const CommandLine& line) {
    const std::string rules = line.Value("--rules").value_or("");
    return rules.empty() ? CommandDataDir() + ZoneFileName : rules;
}

// The places' file beside the rule file, as the program reads it.
std::string LocationsFileBeside(const std::string& ruleFile) {
    // The settings are loaded from the settings file in the rule file's folder, so a rule file
    // given with --rules takes its places source from that folder.
    TsettingsRecord settings;
    settings.LoadSettingsFiles(FolderOf(ruleFile) + SettingsFileName);
    return settings.LocationsSource();
}

// The zone section of the key as the file spells it; empty after the message: status 1 for a rule file
// without zones (missing or unreadable), 2 for a key the file lacks.
std::string ZoneSection(CommandLine& line, const std::string& ruleFile, const std::string& key) {
    // An empty list covers both a missing file and an unreadable one. Both end with FailRun, while
    // an unknown key ends with Fail; the callers see the empty result and return line.Status().
    const std::vector<RuleFileZone> zones = RuleFileZones(ruleFile);
    if (zones.empty()) {
        line.FailRun("no zones in " + ruleFile);
        return {};
    }
    // Keys are compared with SameText, and the file's own spelling is returned, so later reads and
    // writes use the section name exactly as it stands in the file.
    for (const RuleFileZone& zone : zones)
        if (SameText(zone.Key, key)) return zone.Key;
    line.Fail("no zone \"" + key + "\" in " + ruleFile);
    return {};
}

// dayOfYear is 1-based, counted from January 1 of the year: for 2024, day 32 gives "2024-02-01".
std::string DateText(int year, int dayOfYear) {
    return QDate(year, 1, 1).addDays(dayOfYear - 1).toString(Qt::ISODate).toStdString();
}

// Any other value, Unknown as well as None, prints "no".
std::string ModeName(ZoneDaylight daylight) {
    switch (daylight) {
    case ZoneDaylight::Fixed:
        return "fixed";
    case ZoneDaylight::Weekday:
        return "weekday";
    default:
        return "no";
    }
}

// D/M (fixed) or OCCURRENCE:WEEKDAY/M (weekday rule) into the values of the start or the end.
bool ParseWhen(const std::string& text, ZoneDaylight daylight, bool start, ZoneEditorValues& v) {
    // The month comes after the slash and must be 1 to 12. Text without a slash fails.
    const std::size_t slash = text.find('/');
    int month = 0;
    if (slash == std::string::npos || !ParseDigits(text.substr(slash + 1), month) || month < 1 || month > 12)
        return false;
    const std::string first = text.substr(0, slash);
    // Fixed dates take a day from 1 to 31 before the slash. The start or end fields are set only
    // after both numbers have parsed.
    if (daylight == ZoneDaylight::Fixed) {
        int day = 0;
        if (!ParseDigits(first, day) || day < 1 || day > 31) return false;
        (start ? v.StartDay : v.EndDay) = day;
        (start ? v.StartMonth : v.EndMonth) = month;
        return true;
    }
    // The weekday rule needs OCCURRENCE:WEEKDAY before the slash. For example, "last:sun/3" gives
    // occurrence 0, weekday 0 and month 3.
    const std::size_t colon = first.find(':');
    if (colon == std::string::npos) return false;
    const std::string occurrenceText = LowerCase(first.substr(0, colon));
    const std::string weekdayText = LowerCase(first.substr(colon + 1));
    int occurrence = -1, weekday = -1;
    for (int i = 0; i < 5; ++i)
        if (occurrenceText == OccurrenceNames[std::size_t(i)] || occurrenceText == std::to_string(i))
            occurrence = i;
    // The word is lowercased and only its first three letters are compared, and it must be at
    // least three letters long. So "Sunday" and "sun" both give 0, while "su" matches nothing.
    for (int i = 0; i < 7; ++i)
        if (weekdayText.substr(0, 3) == WeekdayNames[std::size_t(i)] && weekdayText.size() >= 3) weekday = i;
    // A digit from 0 to 6 is accepted in place of a name when no name matched.
    if (int digit = 0; weekday < 0 && ParseDigits(weekdayText, digit) && digit <= 6) weekday = digit;
    // v is left as it was unless both the occurrence and the weekday parsed; the three fields are
    // then set together.
    if (occurrence < 0 || weekday < 0) return false;
    (start ? v.StartOccurrence : v.EndOccurrence) = occurrence;
    (start ? v.StartDayOfWeek : v.EndDayOfWeek) = weekday;
    (start ? v.StartMonth : v.EndMonth) = month;
    return true;
}

// Writes {"month", then "day" for fixed rules or "occurrence" otherwise, then "day_of_week"} on
// one line. The weekday is written even for fixed rules.
void WriteBoundary(JsonWriter& json, const ZoneRule& rule, bool start) {
    json.Object(JsonWriter::Inline).Key("month").Integer(start ? rule.StartMonth : rule.EndMonth);
    if (rule.Mode == DaylightFixed)
        json.Key("day").Integer(start ? rule.StartDay : rule.EndDay);
    else
        json.Key("occurrence").Integer(start ? rule.StartOccurrence : rule.EndOccurrence);
    json.Key("day_of_week").Integer(start ? rule.StartDayOfWeek : rule.EndDayOfWeek);
    json.End();
}

// Gives the text form that ParseWhen reads: "25/3" for fixed rules, "last:sun/3" for weekday
// rules. An occurrence above 4 or a weekday above 6 prints as "?".
std::string BoundaryText(const ZoneRule& rule, bool start) {
    const int month = start ? rule.StartMonth : rule.EndMonth;
    if (rule.Mode == DaylightFixed)
        return std::to_string(start ? rule.StartDay : rule.EndDay) + "/" + std::to_string(month);
    const int occurrence = start ? rule.StartOccurrence : rule.EndOccurrence;
    const int weekday = start ? rule.StartDayOfWeek : rule.EndDayOfWeek;
    const std::string occurrenceText = occurrence <= 4 ? OccurrenceNames[std::size_t(occurrence)] : "?";
    const std::string weekdayText = weekday <= 6 ? WeekdayNames[std::size_t(weekday)] : "?";
    return occurrenceText + ":" + weekdayText + "/" + std::to_string(month);
}

// The dates are computed only for a daylight mode, from DaylightBoundaryDay for the given year.
// Any mode other than DaylightFixed or DaylightWeekday is shown as "no", with no boundaries.
int ShowRule(const std::string& ruleFile, const std::string& section, int year, bool json,
             std::ostream& out) {
    const TmyIniFile ini(ruleFile);
    const ZoneRule rule = ZoneRuleOfSection(ini, section);
    const ZoneDaylight daylight = rule.Mode == DaylightFixed     ? ZoneDaylight::Fixed
                                  : rule.Mode == DaylightWeekday ? ZoneDaylight::Weekday
                                                                 : ZoneDaylight::None;
    const std::string name = rule.Name.Text();
    std::string startDate, endDate;
    if (daylight != ZoneDaylight::None) {
        startDate = DateText(year, DaylightBoundaryDay(rule, year, true));
        endDate = DateText(year, DaylightBoundaryDay(rule, year, false));
    }
    // JSON report: key, name, offset and mode. The daylight bias, both boundaries, the year and
    // the two dates are added only when there is daylight saving.
    if (json) {
        JsonWriter report;
        report.Object().Key("key").String(section).Key("name").String(name);
        report.Key("offset_hours").Number(rule.Offset).Key("daylight").String(ModeName(daylight));
        if (daylight != ZoneDaylight::None) {
            report.Key("daylight_bias_hours").Number(rule.DaylightBias).Key("start");
            WriteBoundary(report, rule, true);
            report.Key("end");
            WriteBoundary(report, rule, false);
            report.Key("year").Integer(year).Key("start_date").String(startDate);
            report.Key("end_date").String(endDate);
        }
        out << report.End().Text() << "\n";
        return 0;
    }
    // Text report: the key with its name, then the offset and the mode. The start, end and bias
    // lines appear only with daylight saving.
    out << section << "  " << LanguageTextToUtf8(name) << "\noffset: " << ZoneOffsetText(rule.Offset)
        << " hours\ndaylight: " << ModeName(daylight) << "\n";
    if (daylight != ZoneDaylight::None)
        out << "start: " << BoundaryText(rule, true) << " (" << startDate
            << ")\nend: " << BoundaryText(rule, false) << " (" << endDate
            << ")\nbias: " << ZoneOffsetText(rule.DaylightBias) << " hours\n";
    return 0;
}

// The positional words must be the sub-command and one key. --year must be from 1 to 3999 and
// defaults to the current year.
int RunRule(CommandLine& line, std::ostream& out) {
    const auto& words = line.Positional();
    if (words.size() != 2) return line.Fail("give one zone key");
    const std::string ruleFile = RuleFileOf(line);
    const std::string section = ZoneSection(line, ruleFile, words[1]);
    if (section.empty()) return line.Status();
    std::optional<int> year;
    if (!line.Whole("--year", 1, 3999, year)) return line.Status();
    return ShowRule(ruleFile, section, year.value_or(QDate::currentDate().year()), line.Has("--json"), out);
}

// Collects the values to write: the offset group from --offset first, then the daylight group if
// any daylight option was given. The values are written in a single call.
int RunEdit(CommandLine& line, std::ostream& out) {
    const auto& words = line.Positional();
    if (words.size() != 2) return line.Fail("give one zone key");
    const std::string ruleFile = RuleFileOf(line);
    const std::string section = ZoneSection(line, ruleFile, words[1]);
    if (section.empty()) return line.Status();
    ZoneValues values;
    if (const auto text = line.Value("--offset")) {
        double hours = 0;
        if (!ParseZoneOffset(*text, hours))
            return line.Fail("--offset \"" + *text + "\" is not a number of hours from -14 to 14");
        values = OffsetValues(hours);
    }
    // The editing values start from the file, so --start alone keeps the current end boundary and
    // mode. An Unknown mode counts as none.
    ZoneEditorValues shown = ReadZoneEditorValues(ruleFile, section);
    ZoneDaylight daylight = shown.Daylight == ZoneDaylight::Unknown ? ZoneDaylight::None : shown.Daylight;
    if (const auto text = line.Value("--daylight")) {
        if (*text == "no")
            daylight = ZoneDaylight::None;
        else if (*text == "fixed")
            daylight = ZoneDaylight::Fixed;
        else if (*text == "weekday")
            daylight = ZoneDaylight::Weekday;
        else
            return line.Fail("--daylight \"" + *text + "\" is not one of no, fixed, weekday");
    }
    // Boundaries are parsed for the mode in force, which is the new one when --daylight was given.
    // So "--daylight fixed --start 25/3" sets StartDay 25 and StartMonth 3, and without daylight
    // saving either option is refused.
    for (const char* option : {"--start", "--end"}) {
        const auto text = line.Value(option);
        if (!text) continue;
        if (daylight == ZoneDaylight::None) return line.Fail(std::string(option) + " needs daylight saving");
        if (!ParseWhen(*text, daylight, option == std::string("--start"), shown))
            return line.Fail(
                std::string(option) + " \"" + *text + "\" is not " +
                (daylight == ZoneDaylight::Fixed ? "D/M (25/3)" : "OCCURRENCE:WEEKDAY/M (last:sun/3)"));
    }
    // The daylight group is built from the chosen mode and the boundaries now in shown. So
    // "--daylight no" alone still writes a group, one that switches daylight saving off.
    if (line.Has("--daylight") || line.Has("--start") || line.Has("--end")) {
        const ZoneValues group = DaylightValues(daylight, shown);
        values.insert(values.end(), group.begin(), group.end());
    }
    // With none of the four options, nothing is written and the status is 2.
    if (values.empty()) return line.Fail("nothing to change: give --offset, --daylight, --start or --end");
    if (!WriteZoneValues(ruleFile, section, values)) return line.FailRun(ruleFile + " cannot be written");
    // After the write, the rule is read back from the file and shown as text for the current year.
    return ShowRule(ruleFile, section, QDate::currentDate().year(), false, out);
}

// The file words[1] is imported over ruleFile. The zone keys used by the places beside ruleFile
// are passed in, so the result can list keys the new rules lack.
int RunImport(CommandLine& line, std::ostream& out) {
    const auto& words = line.Positional();
    if (words.size() != 2) return line.Fail("give one rule file");
    const std::string ruleFile = RuleFileOf(line);
    const RuleImport result =
        ImportRuleFile(words[1], ruleFile, PlaceZoneKeys(LocationsFileBeside(ruleFile)));
    // A refused request gives status 2 through Fail; any other failure gives status 1 through
    // FailRun.
    if (!result.Done) return result.WrongRequest ? line.Fail(result.Message) : line.FailRun(result.Message);
    if (line.Has("--json")) {
        JsonWriter json;
        // JSON: the zone count, the backup path or null when there is none, and the missing keys.
        // The two End calls close the array and then the object.
        json.Object().Key("zones").Integer(result.Zones).Key("backup");
        result.Backup.empty() ? json.Null() : json.String(result.Backup);
        json.Key("missing_keys").Array(JsonWriter::Inline);
        for (const std::string& key : result.MissingKeys) json.String(key);
        out << json.End().End().Text() << "\n";
        return 0;
    }
    out << ruleFile << ": " << result.Zones << " zones";
    if (!result.Backup.empty()) out << "; the old rules are kept in " << result.Backup;
    out << "\n";
    for (const std::string& key : result.MissingKeys)
        out << "places in a zone the new rules lack: " << key << "\n";
    return 0;
}

} // namespace

// Only the first word after "zones" decides.
bool IsZoneEditCommand(const std::vector<std::string>& args) {
    return !args.empty() && (args[0] == "rule" || args[0] == "edit" || args[0] == "import");
}

const char* ZoneEditCommandUsage() {
    return "usage: vantor zones rule KEY [--year Y] [--json] | vantor zones edit KEY [--offset H] "
           "[--daylight no|fixed|weekday] [--start D/M|OCC:WEEKDAY/M] [--end ...] | vantor zones import FILE "
           "[--json]   (each also takes --rules FILE)";
}

// --json and --rules are accepted by every sub-command, and each other option only by its own, so
// Parse refuses, say, --offset after "rule". Any first word other than "rule" or "edit" runs the
// import.
int RunZoneEditCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandLine line("zones", ZoneEditCommandUsage(), out, err);
    line.Flag("--json").Option("--rules");
    const std::string sub = args.empty() ? std::string() : args[0];
    if (sub == "rule") line.Option("--year");
    if (sub == "edit") line.Option("--offset").Option("--daylight").Option("--start").Option("--end");
    if (!line.Parse(args)) return line.Status();
    if (sub == "rule") return RunRule(line, out);
    if (sub == "edit") return RunEdit(line, out);
    return RunImport(line, out);
}
