// The "vantor time" and "vantor zones" commands: local time and daylight saving of the zones as text or JSON.
#include "app/cli/TimeCommand.h"
#include "app/cli/CommandLine.h"
#include "app/cli/ZoneEditCommands.h"
#include "app/cli/ZonesCheckCommand.h"

#include "astro/Calendar.h"
#include "foundation/Json.h"
#include "foundation/Utilities.h"
#include "language/Dictionary.h"
#include "places/TimeZone.h"
#include "places/ZoneEditor.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>

namespace {

// What the commands report of one zone.
struct ZoneReport {
    std::string Key;
    std::string Name;
    // The local date and clock time, copied from the zone table after LocalTime has run.
    SYSTEMTIME Local;
    double Hours = 0; // local clock time, hours
    bool Daylight = false;
    std::string StateName;
    double OffsetHours = 0; // offset from universal time on the local date, daylight bias included
    std::string TimeText;
    std::string DateText;
};

// The command's options.
struct Options {
    std::string Zone;
    // The universal instant of --at, filled in by line.Instant.
    SYSTEMTIME At;
    std::string Language;
    bool Json = false;
    bool Use24Hour = false;
};

// Reads the options; false when the command stops (help or a wrong command line, with line's status).
// "--zone" is allowed, and needed, only when zoneWanted.
bool ParseOptions(CommandLine& line, const std::vector<std::string>& args, bool zoneWanted,
                  Options& options) {
    // Both commands share these options. Only "time" declares "--zone".
    line.Flag("--json").Flag("--24-hour").Option("--at").Option("--language");
    if (zoneWanted) line.Option("--zone");
    if (!line.Parse(args)) return false;
    if (!line.Positional().empty()) {
        line.Fail("unexpected argument \"" + line.Positional()[0] + "\"");
        return false;
    }
    if (!line.Instant(options.At)) return false;
    options.Json = line.Has("--json");
    options.Use24Hour = line.Has("--24-hour");
    options.Language = line.Value("--language").value_or("");
    options.Zone = line.Value("--zone").value_or("");
    // An empty value counts the same as a missing one.
    if (zoneWanted && options.Zone.empty()) {
        line.Fail("--zone is required");
        return false;
    }
    return true;
}

// The table is used in a fixed order. SelectZone takes the key, LocalTime gives the clock hours,
// and only after those two calls are Local, DaylightState and StateName read from it.
ZoneReport ReportOf(TtimeZone& zones, std::size_t index) {
    const std::string key = zones.Keys[index];
    ZoneReport r;
    r.Key = LanguageTextToUtf8(key);
    r.Name = LanguageTextToUtf8(zones.Zones[index].Name.Text());
    zones.SelectZone(key);
    r.Hours = zones.LocalTime(key);
    r.Local = zones.Local;
    // Only a DaylightState of 1 counts as daylight; any other value is reported as no.
    r.Daylight = zones.DaylightState == 1;
    r.StateName = LanguageTextToUtf8(zones.StateName());
    // OffsetOnDate takes the day, year and month in that order, here from the local date just
    // read.
    r.OffsetHours = zones.OffsetOnDate(key, r.Local.wDay, r.Local.wYear, r.Local.wMonth);
    // TimeText's first argument is the negation of Use24Hour.
    r.TimeText = TtimeZone::TimeText(!zones.Use24Hour, r.Hours);
    r.DateText = TtimeZone::DateText(r.Local);
    return r;
}

// A number for people: at most six decimals, no trailing zeros.
std::string PlainNumber(double v) {
    char buffer[64];
    // %.6f always writes a decimal point, so the loop stops there at the latest. 1.5 gives
    // "1.500000" and then "1.5"; 10 gives "10.000000", then "10." and then "10".
    std::snprintf(buffer, sizeof buffer, "%.6f", v);
    std::string text = buffer;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    // A tiny negative value such as -0.0000001 prints as "-0.000000" and ends as "-0", which
    // becomes "0".
    return text == "-0" ? "0" : text;
}

void WriteJson(const ZoneReport& r, JsonWriter& json) {
    json.Object();
    json.Key("key").String(r.Key);
    json.Key("name").String(r.Name);
    json.Key("local").String(IsoLocalText(r.Local));
    json.Key("hours").Number(r.Hours);
    json.Key("daylight").Bool(r.Daylight);
    json.Key("state_name").String(r.StateName);
    json.Key("offset_hours").Number(r.OffsetHours);
    json.Key("time_text").String(r.TimeText);
    json.Key("date_text").String(r.DateText);
    json.End();
}

void WritePage(const ZoneReport& r, std::ostream& out) {
    out << "Zone         " << r.Key << "  " << r.Name << "\n";
    out << "Local time   " << IsoLocalText(r.Local) << "  (" << PlainNumber(r.Hours) << " hours)\n";
    out << "Daylight     " << (r.Daylight ? "yes" : "no") << "  " << r.StateName << "\n";
    out << "Offset       " << PlainNumber(r.OffsetHours) << " hours\n";
    out << "Time text    " << r.TimeText << "\n";
    out << "Date text    " << r.DateText << "\n";
}

// Pads a UTF-8 text with blanks to that many characters.
std::string Padded(const std::string& text, std::size_t width) {
    // This counts code points: every byte except a UTF-8 continuation byte (10xxxxxx) starts a
    // character. So "Zürich" is 7 bytes but 6 characters, and it gets 3 blanks at width 9.
    std::size_t characters = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++characters;
    // A text that is already as wide as the column gets one blank, so the next column never
    // touches it.
    return characters >= width ? text + " " : text + std::string(width - characters, ' ');
}

void WriteTableRow(const ZoneReport& r, std::ostream& out) {
    // These column widths must stay the same as those in WriteTableHeader, or the rows drift from
    // the header.
    out << Padded(r.Key, 9) << Padded(IsoLocalText(r.Local), 21) << Padded(PlainNumber(r.Hours), 11)
        << Padded(r.Daylight ? "yes" : "no", 9) << Padded(PlainNumber(r.OffsetHours), 7)
        << Padded(r.TimeText, 13) << Padded(r.DateText, 30) << Padded(r.StateName, 22) << r.Name << "\n";
}

void WriteTableHeader(std::ostream& out) {
    out << Padded("Key", 9) << Padded("Local", 21) << Padded("Hours", 11) << Padded("Daylight", 9)
        << Padded("Offset", 7) << Padded("Time", 13) << Padded("Date", 30) << Padded("State", 22) << "Name\n";
}

// The zone table of the commands, at the instant asked for, in the language asked for. False with a message
// when the language file cannot be found.
bool Prepare(const Options& options, std::optional<TtimeZone>& zones, std::string& message) {
    // zones is filled only when this returns true; the callers then use it through ->.
    const std::string language = LanguageFileOf(CommandDataDir(), options.Language);
    if (language.empty()) {
        message = "language file \"" + options.Language + "\" not found";
        return false;
    }
    LoadLanguage(language);
    // The table is built in place inside the optional, from timezone.ini in the command data
    // folder. Use24Hour and the universal time are set on it before any zone is reported.
    zones.emplace(CommandDataDir() + "timezone.ini", ShowAppMessage);
    zones->Use24Hour = options.Use24Hour;
    zones->SetUniversalTime(options.At);
    return true;
}

} // namespace

const char* TimeCommandUsage() {
    return "usage: vantor time --zone KEY [--at YYYY-MM-DDTHH:MM[:SS]Z] [--24-hour] [--language FILE] "
           "[--json]";
}

const char* ZonesCommandUsage() {
    return "usage: vantor zones [--at YYYY-MM-DDTHH:MM[:SS]Z] [--24-hour] [--language FILE] [--json] | "
           "vantor zones --check [--from YYYY-MM-DD] [--rules FILE] [--json] | "
           "vantor zones rule|edit|import ... (vantor zones rule --help)";
}

int RunTimeCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandLine line("time", TimeCommandUsage(), out, err);
    Options options;
    if (!ParseOptions(line, args, true, options)) return line.Status();
    std::string message;
    std::optional<TtimeZone> zones;
    if (!Prepare(options, zones, message)) return line.Fail(message);
    const int index = zones->IndexOf(options.Zone);
    // An unknown key in an empty table is reported as a run failure, since the file gave no zones,
    // rather than as a wrong argument.
    if (index < 0 && zones->Zones.empty()) return line.FailRun("no zones in " + zones->ZoneFile);
    if (index < 0) {
        // A zone the file names but the table left out is damaged in the file; any other key is unknown.
        const std::vector<RuleFileZone> named = RuleFileZones(zones->RulesFrom());
        // Keys are compared with SameText. The rule file is read again only in this failing case.
        if (std::any_of(named.begin(), named.end(),
                        [&](const RuleFileZone& z) { return SameText(z.Key, options.Zone); }))
            return line.FailRun("the zone \"" + options.Zone + "\" of " + zones->RulesFrom() +
                                " cannot be used: its rule is damaged");
        return line.Fail("unknown zone key \"" + options.Zone + "\" in " + zones->ZoneFile +
                         " (\"vantor zones\" lists the keys)");
    }
    // index is not negative here, so the cast keeps its value.
    const ZoneReport r = ReportOf(*zones, static_cast<std::size_t>(index));
    if (options.Json) {
        JsonWriter json;
        WriteJson(r, json);
        out << json.Text() << "\n";
    } else {
        WritePage(r, out);
    }
    return 0;
}

int RunZonesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Edit subcommands are tried first. After them, "--check" anywhere in the arguments hands the
    // whole list to the check command, and only the other cases are parsed here.
    if (IsZoneEditCommand(args)) return RunZoneEditCommand(args, out, err);
    if (std::find(args.begin(), args.end(), "--check") != args.end())
        return RunZonesCheckCommand(args, out, err);
    CommandLine line("zones", ZonesCommandUsage(), out, err);
    Options options;
    if (!ParseOptions(line, args, false, options)) return line.Status();
    std::string message;
    std::optional<TtimeZone> zones;
    if (!Prepare(options, zones, message)) return line.Fail(message);
    // An empty table is a run failure, not an empty listing.
    if (zones->Zones.empty()) return line.FailRun("no zones in " + zones->ZoneFile);
    JsonWriter json;
    // For JSON, one array is opened, WriteJson appends one object per zone and the array is closed
    // after the loop. For text, a header is written and then one row per zone, in Keys order.
    if (options.Json)
        json.Array();
    else
        WriteTableHeader(out);
    // Each report selects its zone in the one shared table, so the reports are made one after
    // another.
    for (std::size_t i = 0; i < zones->Keys.size(); ++i) {
        const ZoneReport r = ReportOf(*zones, i);
        if (options.Json)
            WriteJson(r, json);
        else
            WriteTableRow(r, out);
    }
    if (options.Json) out << json.End().Text() << "\n";
    return 0;
}
