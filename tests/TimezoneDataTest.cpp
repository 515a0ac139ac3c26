// Checks of the shipped zone rule file and default settings against each other and the system's IANA
// database.
#include "app/cli/TimeCommand.h"
#include "places/ZoneCheck.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The value is joined straight to file names ("timezone.ini", "vantor.ini"), so it has to end with
// a path separator, as ZoneinfoDir below does.
const std::string DataDir = VANTOR_SOURCE_DATA_DIR;
const std::string ZoneinfoDir = "/usr/share/zoneinfo/";

// Entries stay in file order as pairs, not in a map, so a repeated key is kept and Find returns
// its first occurrence.
struct IniSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;

    // Linear search with an exact, case-sensitive key match. The pointer refers into entries and
    // stays valid only while the section lives and entries is not changed.
    const std::string* Find(const std::string& key) const {
        for (const auto& [k, v] : entries)
            if (k == key) return &v;
        return nullptr;
    }
};

std::string Lower(std::string text) {
    // The cast to unsigned char keeps std::tolower defined for bytes above 127, which a plain
    // negative char would not be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Every byte below 33 counts as blank: the space, tabs, and the '\r' that a CRLF file leaves after
// getline. So "  zone=GMT\r" becomes "zone=GMT". Bytes of 128 and up are kept.
std::string Trim(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) < 33) ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) < 33) --end;
    return text.substr(begin, end - begin);
}

// Reads an INI file the way the program's store does (trimmed lines, ";" and "!" comments, key up to
// the first "="); also records the longest line, since the store cuts lines beyond 255 characters.
std::vector<IniSection> ReadIni(const std::string& path, size_t& longestLine) {
    std::vector<IniSection> sections;
    std::ifstream in(path);
    std::string line;
    // Reset here because the caller may pass a variable it used before.
    longestLine = 0;
    while (std::getline(in, line)) {
        line = Trim(line);
        // Measured after trimming, so blanks at either end do not count towards the 255-character
        // limit.
        longestLine = std::max(longestLine, line.size());
        if (line.empty() || line[0] == ';' || line[0] == '!') continue;
        if (line[0] == '[') {
            // The section name is everything between the first and last character, so "[General]"
            // gives "General".
            sections.push_back({line.substr(1, line.size() - 2), {}});
        } else if (auto eq = line.find('='); eq != std::string::npos && !sections.empty()) {
            // Split at the first '=', so a value may itself contain '='. Neither side is trimmed
            // around the '=', and entries before the first section header are dropped.
            sections.back().entries.emplace_back(line.substr(0, eq), line.substr(eq + 1));
        }
    }
    return sections;
}

// The IANA zones a section stands for: "iana", continued in "iana2", "iana3", ..., separated by blanks.
std::vector<std::string> IanaList(const IniSection& section) {
    std::vector<std::string> zones;
    // The scan stops at the first missing number. With "iana=A B" and "iana2=C" the result is A,
    // B, C. If iana2 is absent, an iana3 is never read.
    for (int n = 1;; ++n) {
        const std::string* value = section.Find(n == 1 ? "iana" : "iana" + std::to_string(n));
        if (!value) break;
        std::istringstream words(*value);
        for (std::string zone; words >> zone;) zones.push_back(zone);
    }
    return zones;
}

// The canonical zones of the system's database (its "Z" lines) and its version; empty when it has none.
std::set<std::string> SystemCanonicalZones(std::string& version) {
    // If the file is missing, the stream fails, the loop never runs, and the caller gets an empty
    // set with version "unknown".
    std::ifstream zi(ZoneinfoDir + "tzdata.zi");
    std::set<std::string> canonical;
    version = "unknown";
    for (std::string line; std::getline(zi, line);) {
        // rfind(prefix, 0) == 0 is a prefix test. The version is the text after the 10 characters
        // of "# version ".
        if (line.rfind("# version ", 0) == 0)
            version = line.substr(10);
        else if (line.rfind("Z ", 0) == 0)
            canonical.insert(line.substr(2, line.find(' ', 2) - 2));
    }
    return canonical;
}

// A zone's offsets from begin to end as the record writes them: "OFFSET [INSTANT OFFSET]...", seconds east;
// empty for a zone the system does not know.
std::string SystemOffsets(const std::string& zone, const QDateTime& begin, const QDateTime& end) {
    const QTimeZone tz(QByteArray::fromStdString(zone));
    // An IANA id Qt does not know gives an invalid zone and an empty text. That empty text can
    // never equal a recorded line that has offsets.
    if (!tz.isValid()) return "";
    int current = tz.offsetFromUtc(begin);
    std::string text = std::to_string(current);
    // A zone without transitions is written as its single offset.
    if (!tz.hasTransitions()) return text;
    // The search starts one second after begin, since the offset in force at begin has already
    // been written as the first number.
    for (const QTimeZone::OffsetData& change : tz.transitions(begin.addSecs(1), end)) {
        // Transitions that keep the same total offset are skipped. A zone at +1 h that moves to +2
        // h and back is written as "3600 T1 7200 T2 3600", with the two transition instants in ISO
        // form.
        if (change.offsetFromUtc == current) continue;
        current = change.offsetFromUtc;
        text += " " + change.atUtc.toString(Qt::ISODate).toStdString() + " " + std::to_string(current);
    }
    return text;
}

// For a system database older than the one the rule file was made from: the zones whose offsets over the rule
// file's window differ between the two. tools/tzgen writes those of its database to
// fixtures/tzdata-window.txt; a zone that only one of them has counts as changed.
std::set<std::string> ZonesChangedSince(const std::set<std::string>& systemZones,
                                        std::string& recordVersion) {
    // The fixtures macro is joined to the file name directly. If the file is missing, no line is
    // read, the check below fails, and every system zone counts as changed.
    std::ifstream in(std::string(VANTOR_FIXTURES_DIR) + "tzdata-window.txt");
    QDateTime begin, end;
    std::set<std::string> changed, recorded;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string word;
        // The first word chooses the kind of line; any other kind is ignored.
        words >> word;
        if (word == "tzdata") {
            words >> recordVersion;
        } else if (word == "range") {
            std::string from, to;
            words >> from >> to;
            begin = QDateTime::fromString(QString::fromStdString(from), Qt::ISODate);
            end = QDateTime::fromString(QString::fromStdString(to), Qt::ISODate);
        } else if (word == "zone") {
            std::string zone, offsets;
            // std::ws drops the blanks after the name. This matters because offsets is compared as
            // a whole string with SystemOffsets' output.
            words >> zone >> std::ws;
            std::getline(words, offsets);
            recorded.insert(zone);
            // begin and end must already hold the window here, so the "range" line has to come
            // before the "zone" lines.
            if (SystemOffsets(zone, begin, end) != offsets) changed.insert(zone);
        }
    }
    EXPECT_TRUE(begin.isValid() && end.isValid() && !recorded.empty())
        << "no record in fixtures/tzdata-window.txt";
    // System zones absent from the record count as changed, since they cannot be compared.
    for (const std::string& zone : systemZones)
        if (!recorded.count(zone)) changed.insert(zone);
    return changed;
}

class TimezoneData : public ::testing::Test {
protected:
    // Every section except "General" is taken as a zone, in file order. ruleVersion stays empty if
    // General has no "tzdata" key.
    void SetUp() override {
        size_t longest = 0;
        for (auto& section : ReadIni(DataDir + "timezone.ini", longest))
            if (section.name != "General")
                zones.push_back(std::move(section));
            else if (const std::string* version = section.Find("tzdata"))
                ruleVersion = *version;
        ruleFileLongestLine = longest;
        // An ASSERT in SetUp stops the test before its body runs.
        ASSERT_FALSE(zones.empty()) << "no zone sections in " << DataDir << "timezone.ini";
    }

    // The zones left out of the comparisons with the system: none when its database is as new as the rule
    // file's or newer; when it is older, those that changed between the two, which the test says.
    std::set<std::string> ZonesNotChecked(const std::set<std::string>& systemZones,
                                          const std::string& version) {
        // The system version is the first argument and the rule file's version the second.
        if (CompareTzdataVersions(version, ruleVersion) >= 0) return {};
        std::string recordVersion;
        std::set<std::string> changed = ZonesChangedSince(systemZones, recordVersion);
        // The record must come from the same database as the rule file; otherwise "changed" would
        // compare the wrong pair of versions.
        EXPECT_EQ(recordVersion, ruleVersion) << "fixtures/tzdata-window.txt is not the rule file's record";
        // Written to std::cout so the list of skipped zones shows in the log even when the test
        // passes.
        std::cout
            << "The system's tzdata " << version << " is older than " << ruleVersion
            << ", from which the rule file was made: only the zones that did not change between them are "
            << "checked; not checked (" << changed.size() << "):";
        for (const std::string& zone : changed) std::cout << " " << zone;
        std::cout << "\n";
        return changed;
    }

    std::vector<IniSection> zones;
    std::string ruleVersion;
    size_t ruleFileLongestLine = 0;
};

TEST_F(TimezoneData, KeysAreShortUniqueAndRulesInRange) {
    EXPECT_LE(ruleFileLongestLine, 255u) << "a line the INI store would cut";
    std::set<std::string> seen;
    for (const auto& zone : zones) {
        SCOPED_TRACE(zone.name);
        EXPECT_FALSE(zone.name.empty());
        // Example: "GMT" and "gmt" collide in seen because both are lowered before insertion.
        EXPECT_LE(zone.name.size(), 5u) << "a place keeps only 5 characters of its zone key";
        EXPECT_TRUE(seen.insert(Lower(zone.name)).second) << "keys are compared without letter case";
        const std::string* name = zone.Find("name");
        ASSERT_NE(name, nullptr);
        EXPECT_LE(name->size(), 40u);
        const std::string* mode = zone.Find("Daylight");
        ASSERT_NE(mode, nullptr);
        // This is an ASSERT because the branches below rely on mode being one of the three values.
        ASSERT_TRUE(*mode == "no" || *mode == "yes" || *mode == "fixed date") << *mode;
        if (*mode == "no") continue;
        // Both the start and the end of the daylight period need a month from 1 to 12.
        for (const char* end : {"start", "end"}) {
            const std::string prefix = std::string("Daylight ") + end;
            const std::string* month = zone.Find(prefix + " month");
            ASSERT_NE(month, nullptr);
            // std::stoi throws on text with no leading digits; gtest reports that as a failure of
            // this test.
            EXPECT_TRUE(std::stoi(*month) >= 1 && std::stoi(*month) <= 12);
            // "yes" rules name a weekday (0 to 6) and its occurrence (0 to 4); "fixed date" rules
            // name a day of the month.
            if (*mode == "yes") {
                const std::string* weekday = zone.Find(prefix + " day of week");
                const std::string* occurrence = zone.Find(prefix + " occurence");
                ASSERT_TRUE(weekday && occurrence);
                EXPECT_TRUE(std::stoi(*weekday) >= 0 && std::stoi(*weekday) <= 6);
                EXPECT_TRUE(std::stoi(*occurrence) >= 0 && std::stoi(*occurrence) <= 4);
            } else {
                const std::string* day = zone.Find(prefix + " day");
                ASSERT_NE(day, nullptr);
                EXPECT_TRUE(std::stoi(*day) >= 1 && std::stoi(*day) <= 31);
            }
        }
    }
}

TEST_F(TimezoneData, EveryCanonicalZoneOfTheSystemIsListedOnce) {
    std::string version;
    const std::set<std::string> canonical = SystemCanonicalZones(version);
    // Systems without the file skip the test rather than fail it.
    if (canonical.empty()) GTEST_SKIP() << "no " << ZoneinfoDir << "tzdata.zi (Debian package tzdata)";
    const std::set<std::string> notChecked = ZonesNotChecked(canonical, version);

    std::map<std::string, std::string> sectionOf;
    for (const auto& zone : zones)
        for (const auto& iana : IanaList(zone)) {
            // emplace keeps the first section that listed a name, so it->second names the earlier
            // one when a zone appears twice.
            auto [it, inserted] = sectionOf.emplace(iana, zone.name);
            EXPECT_TRUE(inserted) << iana << " is listed in " << it->second << " and " << zone.name;
        }
    const std::string hint = " (system tzdata " + version + "; regenerate with python3 tools/tzgen/tzgen.py)";
    // The check runs both ways: each canonical zone must be in some section, and each listed name
    // must be canonical. Zones in notChecked are excused in both directions, and a listed link
    // name fails the second check.
    for (const auto& name : canonical)
        EXPECT_TRUE(sectionOf.count(name) || notChecked.count(name)) << name << " is in no section" << hint;
    for (const auto& [name, key] : sectionOf)
        EXPECT_TRUE(canonical.count(name) || notChecked.count(name))
            << name << " in " << key << " is no zone of the database" << hint;
}

// The rules agree with the system's database at every local noon of the first twelve months of their window.
TEST_F(TimezoneData, RulesAgreeWithTheSystemOverTheirYear) {
    std::string version;
    const std::set<std::string> canonical = SystemCanonicalZones(version);
    if (canonical.empty()) GTEST_SKIP() << "no " << ZoneinfoDir << "tzdata.zi (Debian package tzdata)";
    const std::set<std::string> notChecked = ZonesNotChecked(canonical, version);

    size_t longest = 0;
    std::string validFrom;
    // The file is read again because SetUp keeps only the "tzdata" value of General.
    for (const auto& section : ReadIni(DataDir + "timezone.ini", longest))
        if (section.name == "General" && section.Find("valid from")) validFrom = *section.Find("valid from");
    ASSERT_FALSE(validFrom.empty()) << "no \"valid from\" in [General]";

    std::ostringstream out, err;
    const int status = RunZonesCommand(
        {"--check", "--json", "--rules", DataDir + "timezone.ini", "--from", validFrom}, out, err);
    // Only status 2 stops the test. Any other status goes on, so the differences can be read from
    // the JSON.
    ASSERT_NE(status, 2) << err.str();
    // Output that does not parse gives an empty object: "zones" reads as 0 and the arrays are
    // empty.
    const QJsonObject result = QJsonDocument::fromJson(QByteArray::fromStdString(out.str())).object();
    if (notChecked.empty()) {
        // The count is compared only when every zone is checked, since excused zones may be
        // missing from the run.
        EXPECT_EQ(result["zones"].toInt(), static_cast<int>(canonical.size()));
    }
    for (const QJsonValue value : result["differences"].toArray()) {
        const QJsonObject d = value.toObject();
        if (notChecked.count(d["iana"].toString().toStdString())) continue;
        ADD_FAILURE() << d["key"].toString().toStdString() << " " << d["iana"].toString().toStdString()
                      << " differs from " << d["first_wrong_date"].toString().toStdString() << ": "
                      << d["ours"].toDouble() << " hours in place of " << d["system"].toDouble()
                      << " (system tzdata " << version << "; regenerate with python3 tools/tzgen/tzgen.py)";
    }
    for (const QJsonValue value : result["unknown_zones"].toArray()) {
        const std::string zone = value.toString().toStdString();
        // Only the text after the first blank is compared, so "KEY Foo/Bar" gives "Foo/Bar". With
        // no blank, find returns npos and npos + 1 wraps to 0, so the whole text is used.
        EXPECT_TRUE(notChecked.count(zone.substr(zone.find(' ') + 1)))
            << zone << " is not in the system's database";
    }
}

TEST_F(TimezoneData, EveryDefaultPlaceNamesAnExistingKey) {
    std::set<std::string> keys;
    // Keys are lowered because a place's zone is matched without letter case.
    for (const auto& zone : zones) keys.insert(Lower(zone.name));

    size_t longest = 0;
    const auto settings = ReadIni(DataDir + "vantor.ini", longest);
    // Section names are matched without letter case, and the first match wins.
    auto section = [&](const std::string& name) -> const IniSection* {
        for (const auto& s : settings)
            if (Lower(s.name) == Lower(name)) return &s;
        return nullptr;
    };
    const IniSection* defaults = section("default");
    ASSERT_NE(defaults, nullptr);
    ASSERT_NE(defaults->Find("locations"), nullptr);
    const int count = std::stoi(*defaults->Find("locations"));
    EXPECT_GE(count, 40);
    ASSERT_NE(defaults->Find("current"), nullptr);
    const IniSection* current = section("location " + *defaults->Find("current"));
    ASSERT_NE(current, nullptr);
    // The place named by "current" must be the London entry.
    EXPECT_EQ(*current->Find("label"), "London");

    for (int n = 1; n <= count; ++n) {
        const IniSection* place = section("location " + std::to_string(n));
        ASSERT_NE(place, nullptr) << "location " << n;
        const std::string* zone = place->Find("zone");
        ASSERT_NE(zone, nullptr) << "location " << n;
        EXPECT_TRUE(keys.count(Lower(*zone))) << "location " << n << " names the unknown zone " << *zone;
    }
    // No "location N+1" may exist, so "locations" agrees exactly with the numbered sections.
    EXPECT_EQ(section("location " + std::to_string(count + 1)), nullptr);
}

} // namespace
