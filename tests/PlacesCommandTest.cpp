// Tests of "vantor places", "vantor find-place" and "vantor angle": the list as JSON, each edit read back
// from the file, bad input refused with status 2 and the file untouched.
#include "app/cli/PlacesCommand.h"
#include "SettingsFixture.h"

#include "app/cli/CommandLine.h"
#include "foundation/DataFolder.h"
#include "foundation/IniStore.h"
#include "foundation/Json.h"
#include "settings/Setup.h"

#include <sstream>

using namespace settings_test;

namespace {

// CommandRun keeps one command's exit status together with everything it wrote to standard output
// and to standard error, so each test can check the status and then search the text.
struct CommandRun {
    int status;
    std::string out, err;
};

// Every test starts from a fresh copy of the shipped data. Places, Find and Angle each run one
// command into string streams, and Read looks a key up in the settings file that SetUp locates.
class PlacesCommandTest : public SettingsFixture {
protected:
    std::string file; // the user's settings file, holding the list

    void SetUp() override {
        SettingsFixture::SetUp();
        // This run has to come first: the tests that compare the file before and after a command
        // rely on the file already holding its copied content.
        Places({"--json"}); // the first start copies the shipped data
        file = DataDir + SettingsFileName;
    }
    CommandRun Places(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        const int status = RunPlacesCommand(args, out, err);
        return {status, out.str(), err.str()};
    }
    CommandRun Find(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        const int status = RunFindPlaceCommand(args, out, err);
        return {status, out.str(), err.str()};
    }
    CommandRun Angle(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        const int status = RunAngleCommand(args, out, err);
        return {status, out.str(), err.str()};
    }
    // "none" is the value Read passes as IniReadString's fallback.
    std::string Read(const std::string& section, const std::string& key) const {
        return IniReadString(file, section, key, "none");
    }
};

TEST_F(PlacesCommandTest, TheListAsJsonWithEachPlacesClock) {
    // A fixed instant makes the clock predictable: 12:00 UTC in British summer time is one hour
    // ahead, so the local time is 13:00:00 and the twelve-hour text begins "1:00".
    const CommandRun r = Places({"--at", "2026-07-01T12:00Z", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    // JsonString escapes the path the same way the command's output does, so the search matches
    // even when the path holds characters that JSON escapes.
    EXPECT_NE(r.out.find("\"file\": " + JsonString(file)), std::string::npos);
    EXPECT_NE(r.out.find("\"problems\": []"), std::string::npos);
    // London, the first place, in British summer time; its clock as on the map.
    EXPECT_NE(r.out.find("{\"number\": 1, \"label\": \"London\""), std::string::npos) << r.out.substr(0, 400);
    EXPECT_NE(r.out.find("\"zone\": \"UK\", \"justify\": "), std::string::npos);
    EXPECT_NE(r.out.find("\"current\": true, \"local\": \"2026-07-01T13:00:00\", \"time_text\": \"1:00"),
              std::string::npos)
        << r.out.substr(0, 600);
    // With no arguments the command prints a plain listing instead of JSON; place 1's line carries
    // an asterisk before the number.
    const CommandRun text = Places({});
    EXPECT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("* 1  London"), std::string::npos);
}

TEST_F(PlacesCommandTest, AddEditSelectAndRemoveWriteTheFile) {
    // The shipped list holds 84 places, so an added place becomes number 85 and also becomes the
    // current one. --hidden is stored as selected = no, and latitudes are written with six
    // decimals (-0.5 becomes "-0.500000").
    CommandRun r = Places({"add", "--label", "Null Island", "--lat", "-0.5", "--lon", "0.5", "--zone", "utc",
                           "--justify", "12", "--hidden"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Read("default", "locations"), "85");
    EXPECT_EQ(Read("default", "current"), "85");
    EXPECT_EQ(Read("location 85", "label"), "Null Island");
    EXPECT_EQ(Read("location 85", "zone"), "UTC"); // as the table spells it
    EXPECT_EQ(Read("location 85", "justify"), "12");
    EXPECT_EQ(Read("location 85", "selected"), "no");
    EXPECT_EQ(Read("location 85", "lat"), "-0.500000");

    // With --city and no coordinates, the label is taken from the matched city with its capitals,
    // and the zone is found at its position.
    r = Places({"add", "--city", "kathmandu"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Read("location 86", "label"), "Kathmandu");
    EXPECT_EQ(Read("location 86", "zone"), "NEP"); // from the zone map
    // --country picks the US Paris over the French one, and --label replaces the city's own name.
    r = Places({"add", "--city", "Paris", "--country", "US", "--label", "Paris, Texas"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Read("location 87", "label"), "Paris, Texas");
    EXPECT_EQ(Read("location 87", "zone"), "USC");

    // The place is found by its label regardless of case. --zone auto looks the zone up again at
    // the new latitude; open sea gives UNK, and the command also names UNK on standard error.
    r = Places({"edit", "null island", "--lat", "1", "--selected", "yes", "--zone", "auto"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Read("location 85", "lat"), "1.000000");
    EXPECT_EQ(Read("location 85", "selected"), "yes");
    EXPECT_EQ(Read("location 85", "zone"), "UNK"); // at sea, far from any coast
    EXPECT_NE(r.err.find("UNK"), std::string::npos);

    // Places after a removed one move down a number, and current follows its place: current 2
    // becomes 1, place 85 becomes 84, and the count drops from 87 to 86.
    r = Places({"select", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Read("default", "current"), "2");
    r = Places({"remove", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Read("default", "locations"), "86");
    EXPECT_EQ(Read("default", "current"), "1"); // the same place, one number lower
    EXPECT_EQ(Read("location 84", "label"), "Null Island");
}

TEST_F(PlacesCommandTest, BadInputIsRefusedAndTheFileStaysAsItWas) {
    // The whole file is kept as text so that any write, even a partial one, shows up in the
    // comparison at the end.
    const std::string before = ReadText(file);
    // Each entry breaks one rule: out-of-range coordinates, a blank label or one with a line
    // break, an unknown zone, a justify value of 3, a city together with coordinates, an unknown
    // or too-short city, an unknown place, an edit with nothing to change, a bad yes/no value, an
    // unknown subcommand, an impossible month, and --json on select.
    const std::vector<std::vector<std::string>> bad = {
        {"add"},
        {"add", "--label", "X", "--lat", "91", "--lon", "0"},
        {"add", "--label", "X", "--lat", "1", "--lon", "-181"},
        {"add", "--label", "  ", "--lat", "1", "--lon", "1"},
        {"add", "--label", "A\nB", "--lat", "1", "--lon", "1"},
        {"add", "--label", "X", "--lat", "1", "--lon", "1", "--zone", "NOPE"},
        {"add", "--label", "X", "--lat", "1", "--lon", "1", "--justify", "3"},
        {"add", "--city", "Paris", "--lat", "1"},
        {"add", "--city", "Xqzzy"},
        {"add", "--city", "P"},
        {"edit", "999", "--lat", "1"},
        {"edit", "London"},
        {"edit", "London", "--selected", "maybe"},
        {"edit", "London", "--label", ""},
        {"select", "Atlantis"},
        {"remove"},
        {"rename", "1"},
        {"--at", "2026-13-01T00:00Z"},
        {"select", "1", "--json"},
    };
    for (const auto& args : bad) {
        const CommandRun r = Places(args);
        std::string joined;
        for (const std::string& a : args) joined += a + " ";
        // Status 2 marks input that was refused, and each refusal must explain itself on standard
        // error.
        EXPECT_EQ(r.status, 2) << joined;
        EXPECT_FALSE(r.err.empty()) << joined;
    }
    EXPECT_EQ(ReadText(file), before);
}

TEST_F(PlacesCommandTest, FindPlaceListsMatchesWithTheirZones) {
    const std::string before = ReadText(file);
    // The JSON answer is an array whose first match is the French Paris.
    CommandRun r = Find({"Paris", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(
        r.out.find(
            "[\n {\"name\": \"Paris\", \"country\": \"FR\", \"country_name\": \"France\", \"admin\": \"11\""),
        0u)
        << r.out.substr(0, 300);
    EXPECT_NE(r.out.find("\"zone\": \"CET\", \"zone_name\": "), std::string::npos);
    // A trailing comma lets the next word narrow the search by country, and the text answer starts
    // with the best match.
    r = Find({"paris,", "us"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("Paris, TX, United States"), 0u) << r.out;
    r = Find({"Paris", "--country", "CA", "--json"});
    EXPECT_NE(r.out.find("\"country\": \"CA\""), std::string::npos);
    EXPECT_EQ(r.out.find("\"country\": \"FR\""), std::string::npos);
    // No match gives status 1, while a query that is too short or missing gives status 2, so
    // "nothing found" and "bad input" can be told apart.
    EXPECT_EQ(Find({"xqzzyv"}).status, 1);
    EXPECT_EQ(Find({"p"}).status, 2);
    EXPECT_EQ(Find({}).status, 2);
    EXPECT_EQ(ReadText(file), before); // it only reads
}

TEST_F(PlacesCommandTest, AngleInDegreesMinutesAndSeconds) {
    // 0.925° × 60 = 55.5′, which is 55 minutes, and 0.5′ × 60 = 30 seconds; the negative latitude
    // gives S.
    CommandRun r = Angle({"-33.925", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("{\"angle\": -33.92"), 0u) << r.out;
    // The degree sign appears as its UTF-8 bytes, and the seconds' double quote appears
    // JSON-escaped as \".
    EXPECT_NE(r.out.find("\"degrees\": 33, \"minutes\": 55, \"seconds\": 30, \"hemisphere\": \"S\", "
                         "\"lat_long_text\": \"33\xC2\xB0"
                         "55' 30\\\" S\"}\n"),
              std::string::npos)
        << r.out;
    // With --lon, --south makes the angle negative, and the hemisphere is shown as W.
    r = Angle({"--dms", "0", "7", "39", "--south", "--lon", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"hemisphere\": \"W\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"lat_long_text\": \"0\xC2\xB0 7' 39\\\" W\""), std::string::npos) << r.out;
    // These are refused: latitude 91 and longitude 181 out of range, 75 minutes, 90°0′1″ past the
    // pole, a non-number, no angle, two angles, both axes at once, and --south with a decimal
    // angle.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"91"},
                                               {"181", "--lon"},
                                               {"--dms", "89", "75", "0"},
                                               {"--dms", "90", "0", "1"},
                                               {"x"},
                                               {},
                                               {"1", "2"},
                                               {"--lat", "--lon", "1"},
                                               {"1", "--south"}}) {
        std::string joined;
        for (const std::string& a : args) joined += a + " ";
        EXPECT_EQ(Angle(args).status, 2) << joined;
    }
}

} // namespace
