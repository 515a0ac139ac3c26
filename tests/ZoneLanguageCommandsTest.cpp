// Tests of "vantor zones rule|edit|import" and "vantor languages": the JSON fields, the writes read back, and
// every refusal leaving the files untouched: status 2 for a wrong command line, 1 for a file that cannot be
// read.
#include "SettingsFixture.h"
#include "app/cli/LanguagesCommand.h"
#include "app/cli/TimeCommand.h"
#include "app/cli/ZoneEditCommands.h"
#include "foundation/IniStore.h"
#include "places/TimeZone.h"

#include <sstream>

using namespace settings_test;
namespace fs = std::filesystem;

namespace {

struct CommandRun {
    int status;
    std::string out, err;
};

class ZoneLanguageCommandsTest : public SettingsFixture {
protected:
    std::string rules, languages;
    // The base class's SetUp runs first, since every step after it reads or writes under `data`.
    void SetUp() override {
        SettingsFixture::SetUp();
        CopyShippedLanguagesAndZones();
        rules = data + "timezone.ini";
        languages = data + "languages/";
        // Every test starts from German.ini as the language and two locations, CET and JPN; the
        // listing, rule and refusal cases below rely on exactly these values.
        WriteText(data + "vantor.ini", "[default]\nlanguage=German.ini\nlocations=2\n[location 1]\nzone=CET\n"
                                       "[location 2]\nzone=JPN\n");
    }
    // Runs the command on string streams, so a test reads its status, output and messages without
    // starting a process.
    static CommandRun Zones(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        const int status = RunZonesCommand(args, out, err);
        return {status, out.str(), err.str()};
    }
    static CommandRun Languages(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        const int status = RunLanguagesCommand(args, out, err);
        return {status, out.str(), err.str()};
    }
};

// "cet" finds key "CET", so zone keys are matched without regard to case. In 2027 both 28 March
// and 31 October are Sundays, the last of their months, which agrees with occurrence 0 and
// day_of_week 0 in the start rule.
TEST_F(ZoneLanguageCommandsTest, ZoneRuleAsJson) {
    const CommandRun run = Zones({"rule", "cet", "--year", "2027", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* field : {"\"key\": \"CET\"", "\"name\": \"Central Europe\"", "\"offset_hours\": 1",
                              "\"daylight\": \"weekday\"", "\"daylight_bias_hours\": 1",
                              "\"start\": {\"month\": 3, \"occurrence\": 0, \"day_of_week\": 0}",
                              "\"start_date\": \"2027-03-28\"", "\"end_date\": \"2027-10-31\""})
        EXPECT_NE(run.out.find(field), std::string::npos) << field << "\n" << run.out;
    // No --year is given, and a zone without daylight saving still answers with status 0.
    EXPECT_NE(Zones({"rule", "JPN", "--json"}).out.find("\"daylight\": \"no\""), std::string::npos);
}

// The cases run in order on the same [JPN] group, each after the last: case three gives only --end
// and keeps case two's fixed-date start. "9,5" is taken with a comma and written as "9.50". A
// fixed date without --end writes 1/1 as its end. "weekday" is written as "yes", "last" as
// occurrence 0, Sunday as 0 and Saturday as 6.
TEST_F(ZoneLanguageCommandsTest, ZoneEditWritesTheWholeGroup) {
    const struct {
        std::vector<std::string> args;
        std::vector<std::pair<const char*, const char*>> values; // read back from [JPN]
    } cases[] = {
        {{"edit", "JPN", "--offset", "9,5"}, {{"time", "9.50"}, {"Daylight", "no"}}},
        {{"edit", "JPN", "--daylight", "fixed", "--start", "25/3"},
         {{"Daylight", "fixed date"},
          {"Daylight start day", "25"},
          {"Daylight start month", "3"},
          {"Daylight end day", "1"},
          {"Daylight end month", "1"}}},
        {{"edit", "JPN", "--end", "28/10"}, {{"Daylight end day", "28"}, {"Daylight end month", "10"}}},
        {{"edit", "JPN", "--daylight", "weekday", "--start", "last:sun/3", "--end", "2:sat/11"},
         {{"Daylight", "yes"},
          {"Daylight start occurence", "0"},
          {"Daylight start day of week", "0"},
          {"Daylight start month", "3"},
          {"Daylight end occurence", "2"},
          {"Daylight end day of week", "6"},
          {"Daylight end month", "11"}}},
    };
    for (const auto& c : cases) {
        const CommandRun run = Zones(c.args);
        ASSERT_EQ(run.status, 0) << run.err;
        for (const auto& [key, value] : c.values)
            EXPECT_EQ(IniReadString(rules, "JPN", key, "<none>"), value) << key;
    }
}

TEST_F(ZoneLanguageCommandsTest, ZoneCommandsRefuseBadInputWithoutWriting) {
    // One snapshot before all the cases, so a write by any single refusal shows in the comparison
    // at the end.
    const FolderSnapshot before = SnapshotOf(data);
    const std::vector<std::vector<std::string>> cases = {
        {"rule"},
        {"rule", "NOPE"},
        {"rule", "CET", "--year", "0"},
        {"rule", "General"},
        {"edit", "CET"},
        {"edit", "NOPE", "--offset", "1"},
        {"edit", "CET", "--offset", "15"},
        {"edit", "CET", "--offset", "x"},
        {"edit", "CET", "--daylight", "sometimes"},
        {"edit", "JPN", "--start", "1/3"},  // no daylight saving
        {"edit", "CET", "--start", "25/3"}, // a weekday rule wants OCC:WEEKDAY/M
        {"edit", "CET", "--start", "fifth:sun/3"},
        {"edit", "CET", "--daylight", "fixed", "--start", "32/3"},
        {"edit", "CET", "--daylight", "fixed", "--end", "1/13"},
        {"import"},
    };
    for (const auto& args : cases) {
        const CommandRun run = Zones(args);
        // Only the first two arguments name the case in a failure message, so two cases that
        // differ only after them print alike.
        EXPECT_EQ(run.status, 2) << args[0] << " " << (args.size() > 1 ? args[1] : "");
        EXPECT_FALSE(run.err.empty());
    }
    // A file that cannot be read gives status 1, apart from the command-line refusals above, which
    // give 2.
    EXPECT_EQ(Zones({"import", "/nonexistent/timezone.ini"}).status, 1);
    EXPECT_EQ(SnapshotOf(data), before);
}

// The source holds only [CET], so the report counts one zone and lists JPN, the key the old file
// had and the new one lacks. The old file is kept as timezone.ini.bak and the new one is copied
// byte for byte.
TEST_F(ZoneLanguageCommandsTest, ZoneImportReportsBackupAndMissingKeys) {
    const std::string source = Path("new/timezone.ini");
    WriteText(source, "[CET]\nname=Europe\ntime=1\n");
    const std::string old = ReadText(rules);
    const CommandRun run = Zones({"import", source, "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\"zones\": 1"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"backup\": \"" + rules + ".bak\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"missing_keys\": [\"JPN\"]"), std::string::npos) << run.out;
    EXPECT_EQ(ReadText(rules + ".bak"), old);
    EXPECT_EQ(ReadText(rules), ReadText(source));
    // Garbage named timezone.ini: refused, nothing changed.
    WriteText(Path("bad/timezone.ini"), "\x01\x02 not rules");
    // Snapshot taken after the successful import, so its .bak file is part of the state that must
    // stay unchanged.
    const FolderSnapshot before = SnapshotOf(data);
    EXPECT_EQ(Zones({"import", Path("bad/timezone.ini")}).status, 1);
    EXPECT_EQ(SnapshotOf(data), before);
}

TEST_F(ZoneLanguageCommandsTest, LanguagesListAndChange) {
    const CommandRun list = Languages({"--json"});
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_NE(list.out.find("\"current\": \"German.ini\""), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("{\"name\": \"German.ini\", \"current\": true, \"reference\": false"),
              std::string::npos);
    EXPECT_NE(list.out.find("\"reference\": true"), std::string::npos);

    // "uk english" selects "UK English.ini": the name is matched without regard to case and ".ini"
    // is added.
    EXPECT_EQ(Languages({"use", "uk english"}).status, 0);
    EXPECT_EQ(IniReadString(data + "vantor.ini", "default", "language", ""), "UK English.ini");

    // "Dutch.txt" becomes Dutch.ini, and the new file starts with the values "Sun" and "Central
    // Europe" read back below.
    EXPECT_EQ(Languages({"new", "Dutch.txt"}).status, 0);
    EXPECT_EQ(IniReadString(languages + "Dutch.ini", "words", "1", ""), "Sun");
    EXPECT_EQ(IniReadString(languages + "Dutch.ini", "time zones", "CET", ""), "Central Europe");

    EXPECT_EQ(Languages({"set", "Dutch", "--word", "1", "Zon"}).status, 0);
    EXPECT_EQ(Languages({"set", "Dutch", "--zone", "cet", "Midden-Europa"}).status, 0);
    EXPECT_EQ(Languages({"set", "Dutch.ini", "--general", "File", "Bestand"}).status, 0);
    // The last --word for key 1 replaces "Zon"; the "ö" is read back as the single byte 0xF6.
    EXPECT_EQ(Languages({"set", "Dutch", "--word", "1", "Zön"}).status, 0);
    EXPECT_EQ(IniReadString(languages + "Dutch.ini", "words", "1", ""), "Z\xF6n");
    EXPECT_EQ(IniReadString(languages + "Dutch.ini", "time zones", "CET", ""), "Midden-Europa");
    EXPECT_EQ(IniReadString(languages + "Dutch.ini", "general", "File", ""), "Bestand");

    fs::create_directories(Path("out"));
    EXPECT_EQ(Languages({"export", "Dutch", Path("out/nl.ini")}).status, 0);
    EXPECT_EQ(ReadText(Path("out/nl.ini")), ReadText(languages + "Dutch.ini"));

    // Dutch is made the language in use before it is deleted, and the setting is read back
    // afterwards as "UK English.ini".
    EXPECT_EQ(Languages({"use", "Dutch"}).status, 0);
    EXPECT_EQ(Languages({"delete", "Dutch"}).status, 0);
    EXPECT_FALSE(fs::exists(languages + "Dutch.ini"));
    EXPECT_EQ(IniReadString(data + "vantor.ini", "default", "language", ""), "UK English.ini");

    // The import takes the language's name from the file name, so the exported copy is renamed to
    // Dutch.ini first.
    fs::rename(Path("out/nl.ini"), Path("out/Dutch.ini"));
    EXPECT_EQ(Languages({"import", Path("out/Dutch.ini")}).status, 0);
    EXPECT_EQ(ReadText(languages + "Dutch.ini"), ReadText(Path("out/Dutch.ini")));
    // A second import under a name that already exists is refused unless --replace is given.
    EXPECT_EQ(Languages({"import", Path("out/Dutch.ini")}).status, 2); // exists: --replace wanted
    EXPECT_EQ(Languages({"import", Path("out/Dutch.ini"), "--replace"}).status, 0);
}

// The two files under out/ are written before the snapshot, so they belong to the state that is
// compared. "UK English.ini" there names a language that already exists, so its import is refused.
TEST_F(ZoneLanguageCommandsTest, LanguagesRefuseBadInputWithoutWriting) {
    WriteText(Path("out/UK English.ini"), "[words]\n1=Sol\n");
    WriteText(Path("out/Empty.ini"), "[general]\nFile=x\n");
    const FolderSnapshot before = SnapshotOf(data);
    const std::vector<std::vector<std::string>> cases = {
        {"use", "Klingon"},
        {"new", "German"},
        {"new", ".x"},
        {"new", "a/b"},
        {"delete", "UK English"},
        {"delete", "Klingon"},
        {"set", "German", "--word", "99999", "x"},
        {"set", "German", "--word", "1", std::string(254, 'x')},
        {"set", "German", "--zone", "NOPE", "x"},
        {"set", "German", "--general", "Nope", "x"},
        {"set", "German", "x"},
        {"set", "German", "--word", "1", "--zone", "CET", "x"},
        {"import", Path("out/UK English.ini")},
        {"export", "Klingon", Path("out/k.ini")},
        {"frobnicate", "x"},
    };
    for (const auto& args : cases) {
        const CommandRun run = Languages(args);
        // Every case here has at least two arguments, so args[1] is always there.
        EXPECT_EQ(run.status, 2) << args[0] << " " << args[1];
        EXPECT_FALSE(run.err.empty()) << args[0];
    }
    // A readable file that the command does not take as a language file gives status 1, not 2.
    EXPECT_EQ(Languages({"import", Path("out/Empty.ini")}).status, 1); // no language file
    EXPECT_EQ(SnapshotOf(data), before);
    // A refused export of an unknown language leaves no file at its target path.
    EXPECT_FALSE(fs::exists(Path("out/k.ini")));
}

} // namespace
