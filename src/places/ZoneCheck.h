// The zone rules compared with the system's time-zone database, and the note that they may be out of date.
#pragma once

#include "foundation/Messages.h" // ProblemSink

#include <QDate>

#include <string>
#include <vector>

// The folder of the system's time-zone database (the one QTimeZone reads), ending in "/".
extern const char* const SystemZoneinfoDir;

// One IANA zone of a key whose offset differs from the system's on some day.
struct ZoneDifference {
    std::string Key;
    std::string Iana;
    QDate FirstWrongDate;   // the first day whose local standard noon gets a different offset
    double OursHours = 0;   // the rule file's offset from universal time that day, hours east
    double SystemHours = 0; // the system's offset at the same instant, hours east
};

// What a check found.
struct ZoneCheckResult {
    std::vector<ZoneDifference> Differences; // in the rule file's order of keys, then of the "iana" lists
    std::vector<std::string> UnknownZones;   // "KEY IANA": listed zones the system does not know
    int Keys = 0;                            // zone sections of the rule file
    int Zones = 0;                           // IANA zones compared
};

// Compares every zone section of the rule file, through its "iana" lists ("iana", "iana2", ...), with the
// system's database at the local standard noon of each of `days` days from `from`: the rule file's
// offset on that date against the system's offset at that instant. What reading the rule file met is told
// to `tell`.
ZoneCheckResult CheckZoneRules(const std::string& ruleFile, QDate from, int days,
                               const ProblemSink& tell = {});

// The version of the system's database ("2026f") from its tzdata.zi; empty when it cannot be read.
std::string SystemTzdataVersion(const std::string& zoneinfoDir = SystemZoneinfoDir);

// Compares two database versions (year, then letters: "2026f" < "2026z" < "2026aa" < "2027a"): negative,
// 0 or positive. A text that is no version compares equal to everything.
int CompareTzdataVersions(const std::string& a, const std::string& b);

// The status bar's words when the rule file's "valid until" date lies before today or the system's database
// is newer than the one the file was made from (its [General] "tzdata"); empty otherwise, and for a rule
// file without these entries.
std::string ZoneRulesStaleNote(const std::string& ruleFile, QDate today, const std::string& systemVersion);
// The same for today and the system's database.
std::string ZoneRulesStaleNote(const std::string& ruleFile);
