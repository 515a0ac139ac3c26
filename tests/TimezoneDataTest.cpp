// Checks of the shipped zone rule file and default settings against each other and the system's IANA
// database.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string DataDir = VANTOR_SOURCE_DATA_DIR;
const std::string ZoneinfoDir = "/usr/share/zoneinfo/";

struct IniSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;

    const std::string* Find(const std::string& key) const {
        for (const auto& [k, v] : entries)
            if (k == key) return &v;
        return nullptr;
    }
};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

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
    longestLine = 0;
    while (std::getline(in, line)) {
        line = Trim(line);
        longestLine = std::max(longestLine, line.size());
        if (line.empty() || line[0] == ';' || line[0] == '!') continue;
        if (line[0] == '[') {
            sections.push_back({line.substr(1, line.size() - 2), {}});
        } else if (auto eq = line.find('='); eq != std::string::npos && !sections.empty()) {
            sections.back().entries.emplace_back(line.substr(0, eq), line.substr(eq + 1));
        }
    }
    return sections;
}

// The IANA zones a section stands for: "iana", continued in "iana2", "iana3", ..., separated by blanks.
std::vector<std::string> IanaList(const IniSection& section) {
    std::vector<std::string> zones;
    for (int n = 1;; ++n) {
        const std::string* value = section.Find(n == 1 ? "iana" : "iana" + std::to_string(n));
        if (!value) break;
        std::istringstream words(*value);
        for (std::string zone; words >> zone;) zones.push_back(zone);
    }
    return zones;
}

class TimezoneData : public ::testing::Test {
protected:
    void SetUp() override {
        size_t longest = 0;
        for (auto& section : ReadIni(DataDir + "timezone.ini", longest))
            if (section.name != "General") zones.push_back(std::move(section));
        ruleFileLongestLine = longest;
        ASSERT_FALSE(zones.empty()) << "no zone sections in " << DataDir << "timezone.ini";
    }

    std::vector<IniSection> zones;
    size_t ruleFileLongestLine = 0;
};

TEST_F(TimezoneData, KeysAreShortUniqueAndRulesInRange) {
    EXPECT_LE(ruleFileLongestLine, 255u) << "a line the INI store would cut";
    std::set<std::string> seen;
    for (const auto& zone : zones) {
        SCOPED_TRACE(zone.name);
        EXPECT_FALSE(zone.name.empty());
        EXPECT_LE(zone.name.size(), 5u) << "a place keeps only 5 characters of its zone key";
        EXPECT_TRUE(seen.insert(Lower(zone.name)).second) << "keys are compared without letter case";
        const std::string* name = zone.Find("name");
        ASSERT_NE(name, nullptr);
        EXPECT_LE(name->size(), 40u);
        const std::string* mode = zone.Find("Daylight");
        ASSERT_NE(mode, nullptr);
        ASSERT_TRUE(*mode == "no" || *mode == "yes" || *mode == "fixed date") << *mode;
        if (*mode == "no") continue;
        for (const char* end : {"start", "end"}) {
            const std::string prefix = std::string("Daylight ") + end;
            const std::string* month = zone.Find(prefix + " month");
            ASSERT_NE(month, nullptr);
            EXPECT_TRUE(std::stoi(*month) >= 1 && std::stoi(*month) <= 12);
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
    std::ifstream zi(ZoneinfoDir + "tzdata.zi");
    if (!zi) GTEST_SKIP() << "no " << ZoneinfoDir << "tzdata.zi (Debian package tzdata)";
    std::set<std::string> canonical;
    std::string version = "unknown";
    for (std::string line; std::getline(zi, line);) {
        if (line.rfind("# version ", 0) == 0)
            version = line.substr(10);
        else if (line.rfind("Z ", 0) == 0)
            canonical.insert(line.substr(2, line.find(' ', 2) - 2));
    }
    ASSERT_FALSE(canonical.empty());

    std::map<std::string, std::string> sectionOf;
    for (const auto& zone : zones)
        for (const auto& iana : IanaList(zone)) {
            auto [it, inserted] = sectionOf.emplace(iana, zone.name);
            EXPECT_TRUE(inserted) << iana << " is listed in " << it->second << " and " << zone.name;
        }
    const std::string hint = " (system tzdata " + version + "; regenerate with python3 tools/tzgen/tzgen.py)";
    for (const auto& name : canonical)
        EXPECT_TRUE(sectionOf.count(name)) << name << " is in no section" << hint;
    for (const auto& [name, key] : sectionOf)
        EXPECT_TRUE(canonical.count(name)) << name << " in " << key << " is no zone of the database" << hint;
}

TEST_F(TimezoneData, EveryDefaultPlaceNamesAnExistingKey) {
    std::set<std::string> keys;
    for (const auto& zone : zones) keys.insert(Lower(zone.name));

    size_t longest = 0;
    const auto settings = ReadIni(DataDir + "vantor.ini", longest);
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
    EXPECT_EQ(*current->Find("label"), "London");

    for (int n = 1; n <= count; ++n) {
        const IniSection* place = section("location " + std::to_string(n));
        ASSERT_NE(place, nullptr) << "location " << n;
        const std::string* zone = place->Find("zone");
        ASSERT_NE(zone, nullptr) << "location " << n;
        EXPECT_TRUE(keys.count(Lower(*zone))) << "location " << n << " names the unknown zone " << *zone;
    }
    EXPECT_EQ(section("location " + std::to_string(count + 1)), nullptr);
}

} // namespace
