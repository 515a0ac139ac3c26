// The "vantor zones --check" command: the zone rules compared with the system's time-zone database.
#include "app/cli/ZonesCheckCommand.h"
#include "app/cli/CommandLine.h"

#include "foundation/IniStore.h"
#include "foundation/Json.h"
#include "places/TimeZone.h"
#include "places/ZoneCheck.h"

#include <cstdio>

namespace {

// The date as YYYY-MM-DD.
std::string IsoDate(QDate date) {
    return date.toString(Qt::ISODate).toStdString();
}

// YYYY-MM-DD, a valid date of years 1 to 3998; false for anything else.
bool ParseDate(const std::string& text, QDate& date) {
    // Exactly ten characters with dashes at positions 4 and 7. Whether the month and day exist is
    // left to QDate, so "2023-02-30" fails on isValid.
    int year = 0, month = 0, day = 0;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !ParseDigits(text.substr(0, 4), year) ||
        !ParseDigits(text.substr(5, 2), month) || !ParseDigits(text.substr(8, 2), day) || year < 1 ||
        year > 3998)
        return false;
    date = QDate(year, month, day);
    return date.isValid();
}

// An offset in hours as people write it: "-4", "5.5", "5.75".
std::string Hours(double hours) {
    // Two decimals, then trailing zeros and a bare dot removed: 5.50 gives "5.5", -4.00 gives
    // "-4", 5.75 stays. A negative value that rounds to "-0.00" comes out as "0".
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", hours);
    std::string text = buffer;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text == "-0" ? "0" : text;
}

// Pads with spaces to the width. Text already as wide or wider gets one space, so the columns stay
// apart.
std::string Padded(const std::string& text, std::size_t width) {
    return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

} // namespace

const char* ZonesCheckCommandUsage() {
    return "usage: vantor zones --check [--from YYYY-MM-DD] [--rules FILE] [--json]";
}

int RunZonesCheckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandLine line("zones", ZonesCheckCommandUsage(), out, err);
    line.Flag("--check").Flag("--json").Option("--from").Option("--rules");
    if (!line.Parse(args)) return line.Status();
    // Only options are taken; any positional word gives status 2.
    if (!line.Positional().empty()) return line.Fail("unexpected argument \"" + line.Positional()[0] + "\"");
    const bool json = line.Has("--json");
    QDate from = QDate::currentDate();
    // Without --from the check starts today. A date that fails ParseDate gives status 2.
    if (const std::optional<std::string> text = line.Value("--from"); text && !ParseDate(*text, from))
        return line.Fail("--from \"" + *text + "\" is not a date YYYY-MM-DD (years 1 to 3998)");
    std::string rules = line.Value("--rules").value_or("");
    if (rules.empty()) rules = CommandDataDir() + "timezone.ini";

    // The window runs for 12 calendar months, counted in days. From 2024-03-01 to 2025-03-01 is
    // 365 days, and the last day printed is to minus one, 2025-02-28.
    const QDate to = from.addMonths(12);
    const ZoneCheckResult result =
        CheckZoneRules(rules, from, static_cast<int>(from.daysTo(to)), ShowAppMessage);
    // Both versions come from the rule file's General section and are empty when absent; the
    // system's version is read separately.
    const TmyIniFile ini(rules);
    const std::string ruleVersion = ini.ReadString("General", "tzdata", "");
    const std::string validUntil = ini.ReadString("General", "valid until", "");
    const std::string systemVersion = SystemTzdataVersion();
    // These checks follow the comparison. No keys, or no key known to the system, ends with status
    // 1 and no report.
    if (result.Keys == 0) return line.FailRun("no zones in " + rules);
    if (result.Zones == 0)
        return line.FailRun("the system's time-zone database knows none of the zones of " + rules + " (is " +
                            SystemZoneinfoDir + " installed?)");

    if (json) {
        JsonWriter report;
        report.Object();
        report.Key("rules").String(rules);
        report.Key("rules_tzdata").String(ruleVersion);
        report.Key("valid_until").String(validUntil);
        report.Key("system_tzdata").String(systemVersion);
        report.Key("from").String(IsoDate(from));
        report.Key("to").String(IsoDate(to.addDays(-1)));
        report.Key("keys").Integer(result.Keys);
        report.Key("zones").Integer(result.Zones);
        // One inline object per differing zone: its key, its IANA name, the first wrong date, and
        // both offsets in hours.
        report.Key("differences").Array();
        for (const ZoneDifference& d : result.Differences) {
            report.Object(JsonWriter::Inline);
            report.Key("key").String(d.Key);
            report.Key("iana").String(d.Iana);
            report.Key("first_wrong_date").String(IsoDate(d.FirstWrongDate));
            report.Key("ours").Number(d.OursHours);
            report.Key("system").Number(d.SystemHours);
            report.End();
        }
        // The first End closes the differences array before the unknown zones are listed.
        report.End().Key("unknown_zones").Array(JsonWriter::Inline);
        for (const std::string& unknown : result.UnknownZones) report.String(unknown);
        // The two End calls close the unknown_zones array and the report object.
        out << report.End().End().Text() << "\n";
    } else {
        out << "Zone rules   " << rules << " (tzdata " << (ruleVersion.empty() ? "?" : ruleVersion)
            << (validUntil.empty() ? "" : ", valid until " + validUntil) << ")\n";
        out << "System       " << SystemZoneinfoDir << " (tzdata "
            << (systemVersion.empty() ? "?" : systemVersion) << ")\n";
        out << "Days         " << IsoDate(from) << " to " << IsoDate(to.addDays(-1))
            << ", at local standard noon\n";
        for (const std::string& unknown : result.UnknownZones)
            out << "Not compared " << unknown << " (not in the system's database)\n";
        if (!result.Differences.empty()) {
            out << "\n"
                << Padded("Key", 7) << Padded("IANA zone", 32) << Padded("First wrong", 12)
                << Padded("Ours", 7) << "System\n";
            for (const ZoneDifference& d : result.Differences)
                out << Padded(d.Key, 7) << Padded(d.Iana, 32) << Padded(IsoDate(d.FirstWrongDate), 12)
                    << Padded(Hours(d.OursHours), 7) << Hours(d.SystemHours) << "\n";
            out << "\n";
        }
        // The summary counts the differing zones against the zones compared and the keys read.
        out << result.Differences.size() << " of " << result.Zones << " IANA zones of " << result.Keys
            << " keys differ\n";
    }
    // The status is 1 when any zone differs, in both the JSON and the text form.
    return result.Differences.empty() ? 0 : 1;
}
