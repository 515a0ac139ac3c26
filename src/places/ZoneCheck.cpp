// The zone rules compared with the system's time-zone database, and the note that they may be out of date.
#include "places/ZoneCheck.h"

#include "foundation/IniStore.h"
#include "places/TimeZone.h"

#include <QDateTime>
#include <QTimeZone>

#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>

const char* const SystemZoneinfoDir = "/usr/share/zoneinfo/";

namespace {

constexpr qint64 SecondsPerDay = 86400;

// Seconds since 1970 of the local standard noon of a date in a zone offsetSeconds east of Greenwich.
qint64 NoonSeconds(QDate date, qint64 offsetSeconds) {
    return QDate(1970, 1, 1).daysTo(date) * SecondsPerDay + SecondsPerDay / 2 - offsetSeconds;
}

// The system's offsets in seconds at the given instants (seconds since 1970, ascending): one search of the
// zone's transitions over the whole span in place of one look-up per instant.
std::vector<int> SystemOffsets(const QTimeZone& zone, const std::vector<qint64>& instants) {
    std::vector<int> offsets;
    offsets.reserve(instants.size());
    if (instants.empty()) return offsets;
    const QDateTime first = QDateTime::fromSecsSinceEpoch(instants.front(), Qt::UTC);
    const QDateTime last = QDateTime::fromSecsSinceEpoch(instants.back(), Qt::UTC);
    int current = zone.offsetFromUtc(first);
    const QTimeZone::OffsetDataList changes =
        zone.hasTransitions() ? zone.transitions(first.addMSecs(1), last) : QTimeZone::OffsetDataList();
    qsizetype next = 0;
    for (const qint64 instant : instants) {
        while (next < changes.size() && changes[next].atUtc.toSecsSinceEpoch() <= instant)
            current = changes[next++].offsetFromUtc;
        offsets.push_back(current);
    }
    return offsets;
}

// Year and letters of a version such as "2026f"; false for anything else.
bool SplitVersion(const std::string& text, int& year, std::string& letters) {
    std::size_t digits = 0;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
    if (digits != 4) return false;
    year = std::stoi(text.substr(0, 4));
    letters = text.substr(4);
    if (letters.empty() || letters.size() > 4) return false;
    for (const char c : letters)
        if (c < 'a' || c > 'z') return false;
    return true;
}

// Whether a name read from the rule file can be an IANA zone name ("America/Argentina/Buenos_Aires",
// "Etc/GMT+5"): letters, digits, "_", "+", "-" in parts separated by "/". Anything else, such as a path that
// climbs out of the database's folder, is not looked up.
bool PlainZoneName(const std::string& name) {
    if (name.empty() || name.size() > 255 || name.front() == '/' || name.back() == '/') return false;
    char previous = '/';
    for (const char c : name) {
        const bool allowed = std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '+' ||
                             c == '-' || (c == '/' && previous != '/');
        if (!allowed) return false;
        previous = c;
    }
    return true;
}

// The IANA zones a section stands for: "iana", continued in "iana2", "iana3", ..., separated by blanks.
std::vector<std::string> IanaZones(const TmyIniFile& ini, const std::string& section) {
    std::vector<std::string> zones;
    for (int n = 1;; ++n) {
        const std::string value =
            ini.ReadString(section, n == 1 ? "iana" : "iana" + std::to_string(n), "\x01");
        if (value == "\x01") break;
        std::istringstream words(value);
        for (std::string zone; words >> zone;) zones.push_back(zone);
    }
    return zones;
}

} // namespace

ZoneCheckResult CheckZoneRules(const std::string& ruleFile, QDate from, int days, const ProblemSink& tell) {
    ZoneCheckResult result;
    TtimeZone table(ruleFile, tell);
    // A file without zones of its own is checked as one, not through the shipped rules put in its place.
    if (table.RulesFrom() != table.ZoneFile) return result;
    const TmyIniFile ini(ruleFile);
    result.Keys = static_cast<int>(table.Keys.size());
    for (std::size_t index = 0; index < table.Keys.size(); ++index) {
        const std::string& key = table.Keys[index];
        const qint64 standardSeconds = std::llround(table.Zones[index].Offset * 3600);
        std::vector<qint64> instants;
        std::vector<int> ours;
        for (int k = 0; k < days; ++k) {
            const QDate date = from.addDays(k);
            instants.push_back(NoonSeconds(date, standardSeconds));
            const double hours = table.OffsetOnDate(key, date.day(), date.year(), date.month());
            ours.push_back(static_cast<int>(std::lround(hours * 3600)));
        }
        for (const std::string& iana : IanaZones(ini, key)) {
            const QTimeZone zone =
                PlainZoneName(iana) ? QTimeZone(QByteArray::fromStdString(iana)) : QTimeZone();
            if (!zone.isValid()) {
                result.UnknownZones.push_back(key + " " + iana);
                continue;
            }
            ++result.Zones;
            const std::vector<int> system = SystemOffsets(zone, instants);
            for (int k = 0; k < days; ++k) {
                if (system[std::size_t(k)] == ours[std::size_t(k)]) continue;
                result.Differences.push_back({key, iana, from.addDays(k), ours[std::size_t(k)] / 3600.0,
                                              system[std::size_t(k)] / 3600.0});
                break;
            }
        }
    }
    return result;
}

std::string SystemTzdataVersion(const std::string& zoneinfoDir) {
    std::ifstream file(zoneinfoDir + "tzdata.zi");
    std::string line;
    for (int n = 0; n < 5 && std::getline(file, line); ++n)
        if (line.rfind("# version ", 0) == 0) {
            std::string version = line.substr(10);
            while (!version.empty() && std::isspace(static_cast<unsigned char>(version.back())))
                version.pop_back();
            return version;
        }
    return "";
}

int CompareTzdataVersions(const std::string& a, const std::string& b) {
    int yearA = 0, yearB = 0;
    std::string lettersA, lettersB;
    if (!SplitVersion(a, yearA, lettersA) || !SplitVersion(b, yearB, lettersB)) return 0;
    if (yearA != yearB) return yearA < yearB ? -1 : 1;
    if (lettersA.size() != lettersB.size()) return lettersA.size() < lettersB.size() ? -1 : 1;
    return lettersA.compare(lettersB) < 0 ? -1 : lettersA == lettersB ? 0 : 1;
}

std::string ZoneRulesStaleNote(const std::string& ruleFile, QDate today, const std::string& systemVersion) {
    const TmyIniFile ini(ruleFile);
    const std::string recorded = ini.ReadString("General", "tzdata", "");
    const std::string until = ini.ReadString("General", "valid until", "");
    const QDate validUntil = QDate::fromString(QString::fromStdString(until), Qt::ISODate);
    std::vector<std::string> reasons;
    if (validUntil.isValid() && today > validUntil)
        reasons.push_back("they were made for the days up to " + until);
    if (!recorded.empty() && CompareTzdataVersions(systemVersion, recorded) > 0)
        reasons.push_back("the system's time-zone database " + systemVersion + " is newer than " + recorded +
                          ", from which they were made");
    if (reasons.empty()) return "";
    std::string text = "The zone rules may be out of date: " + reasons[0];
    if (reasons.size() > 1) text += ", and " + reasons[1];
    return text + ". The command \"vantor zones --check\" shows the differences.";
}

std::string ZoneRulesStaleNote(const std::string& ruleFile) {
    return ZoneRulesStaleNote(ruleFile, QDate::currentDate(), SystemTzdataVersion());
}
