// Tests of "vantor settings" and "vantor about": values checked as the options dialog checks them, the
// file untouched by a refused value, the list and the about facts as JSON.
#include "app/cli/SettingsCommand.h"
#include "SettingsFixture.h"
#include "app/cli/InfoCommand.h"
#include "foundation/DataFolder.h"
#include "settings/Setup.h"

#include <sstream>

using namespace settings_test;

namespace {

// Result of one command run: the exit status and all text written to its output and error streams,
// so a test can check each.
struct CommandRun {
    int status;
    std::string out, err;
};

class SettingsCommandTest : public SettingsFixture {
protected:
    // Runs the settings command on string streams instead of the console; the About helper below
    // does the same for the about command.
    CommandRun Settings(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        const int status = RunSettingsCommand(args, out, err);
        return {status, out.str(), err.str()};
    }
    CommandRun About(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        const int status = RunAboutCommand(args, out, err);
        return {status, out.str(), err.str()};
    }
    // The user's settings file after a first start (the command makes the first start).
    std::string SettingsFile() {
        // The value printed is thrown away: the call is made for its side effect of the first
        // start, after which the settings file exists at DataDir plus SettingsFileName.
        Settings({"get", "font"});
        return DataDir + SettingsFileName;
    }
};

TEST_F(SettingsCommandTest, SetChecksAsTheDialogAndRefusesWithoutWriting) {
    const std::string file = SettingsFile();
    // The cases run in order against one file, so each expected stored value can come from an
    // earlier case: "maybe" is refused, so "maximized" reads back the "yes" set just before it,
    // and the "advance year" of 1000 is refused because the 11 months set before it would carry it
    // past a thousand years.
    const struct {
        std::vector<std::string> args;
        int status;
        const char* key;    // read back with get
        const char* stored; // after the command
    } cases[] = {
        {{"set", "maximized", "yes"}, 0, "maximized", "yes"},
        {{"set", "maximized", "maybe"}, 2, "maximized", "yes"},
        {{"set", "sun shadow", "55"}, 0, "sun shadow", "55"},
        {{"set", "sun shadow", "101"}, 2, "sun shadow", "55"},
        {{"set", "advance month", "11"}, 0, "advance month", "11"},
        {{"set", "advance year", "1000"},
         2,
         "advance year",
         "0"}, // with the 11 months: past a thousand years
        {{"set", "advance year", "x"}, 2, "advance year", "0"},
        {{"set", "saver choice", "Clock"}, 0, "saver choice", "clock"}, // a choice in any letter case
        {{"set", "saver choice", "STARS"}, 0, "saver choice", "stars"},
        {{"set", "saver choice", "moon"}, 2, "saver choice", "stars"},
        {{"set", "language", "German"}, 0, "language", "German.ini"},
        {{"set", "language", "Klingon"}, 2, "language", "German.ini"},
        {{"set", "bottom file", "a.jpg\nclock face=/x.emf"}, 2, "bottom file", ""},
        {{"set", "font", "http://x"}, 2, "font", "Arial"}, // the shipped settings name Arial
        {{"set", "background colour", "16777216"}, 2, "background colour", "0"},
        // A colour as its number, "#rrggbb" or "r,g,b"; each stored as the number.
        {{"set", "background colour", "#ff8000"}, 0, "background colour", "33023"}, // 255 + 256 * 128
        {{"set", "background colour", "0, 0 ,255"}, 0, "background colour", "16711680"},
        {{"set", "background colour", "#0A141e"}, 0, "background colour", "1971210"},
        {{"set", "background colour", "255"}, 0, "background colour", "255"},
        {{"set", "background colour", "#ff800"}, 2, "background colour", "255"},
        {{"set", "background colour", "#ff80zz"}, 2, "background colour", "255"},
        {{"set", "background colour", "256,0,0"}, 2, "background colour", "255"},
        {{"set", "background colour", "-1,0,0"}, 2, "background colour", "255"},
        {{"set", "background colour", "1,2"}, 2, "background colour", "255"},
        {{"set", "background colour", "1,2,3,4"}, 2, "background colour", "255"},
        {{"set", "background colour", "1,,3"}, 2, "background colour", "255"},
        {{"set", "background colour", "red"}, 2, "background colour", "255"},
        {{"set", "no such key", "1"}, 2, "show julian", "yes"},
        {{"get", "no such key"}, 2, "show julian", "yes"},
        {{"frobnicate"}, 2, "show julian", "yes"},
    };
    // For each case the file's bytes are taken first, so a refused command (status other than 0)
    // can be shown to have left the file exactly as it was; the key is then read back with get.
    for (const auto& c : cases) {
        const std::string before = ReadText(file);
        const CommandRun r = Settings(c.args);
        // The failure message names the verb and, when present, the key, and adds the command's
        // error text.
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "") << r.err;
        if (c.status != 0) {
            EXPECT_EQ(ReadText(file), before) << c.args[0];
        }
        // get prints the stored value followed by a newline; an empty stored value is just "\n".
        EXPECT_EQ(Settings({"get", c.key}).out, std::string(c.stored) + "\n") << c.key;
    }
    // A picture inside the data folder is stored relative to it.
    EXPECT_EQ(Settings({"set", "bottom file", DataDir + "pics/a.jpg"}).status, 0);
    // The full path given to set came back relative to DataDir, with the folder prefix removed.
    EXPECT_EQ(Settings({"get", "bottom file"}).out, "pics/a.jpg\n");
}

TEST_F(SettingsCommandTest, ListAndAboutAsJson) {
    const std::string file = SettingsFile();
    const CommandRun list = Settings({"list", "--json"});
    ASSERT_EQ(list.status, 0) << list.err;
    // The JSON list names the file that SettingsFile returned, so both agree on where the settings
    // live.
    EXPECT_NE(list.out.find("\"settings_file\": \"" + file + "\""), std::string::npos);
    EXPECT_NE(list.out.find("\"show julian\": \"yes\""), std::string::npos);
    EXPECT_NE(list.out.find("\"sun shadow\": \"20\""), std::string::npos);

    CommandRun about = About({"--json"});
    ASSERT_EQ(about.status, 0) << about.err;
    EXPECT_NE(about.out.find("\"version_line\": \"Version: "), std::string::npos);
    EXPECT_NE(about.out.find("\"url_link\": null"), std::string::npos);
    IniWriteString(file, "options", "url", "example.org/a//b");
    about = About({"--json"});
    EXPECT_NE(about.out.find("\"url\": \"example.org/a//b\""), std::string::npos);
    EXPECT_NE(about.out.find("\"url_link\": \"http://example.org/a//b\""), std::string::npos);
}

TEST_F(SettingsCommandTest, InfoAppliesTheSettingsAdvanceWhenAsked) {
    SettingsFile();
    // Settings also carry over from case to case: the first case switches the advance on with one
    // day but does not pass --advance, so the time is unchanged; the second sets nothing and
    // passes --advance, giving 2026-03-16; the third moves 0 days and 11 months, 2026-03-15 to
    // 2027-02-15; the fourth switches the advance off, so --advance changes nothing.
    const struct {
        std::vector<std::string> settings; // set KEY VALUE, in order
        bool advance;
        const char* universal;
    } cases[] = {
        {{"advance time", "yes", "advance day", "1"}, false, "2026-03-15T12:00:00Z"}, // not asked
        {{}, true, "2026-03-16T12:00:00Z"},
        {{"advance day", "0", "advance month", "11"}, true, "2027-02-15T12:00:00Z"},
        {{"advance time", "no"}, true, "2026-03-15T12:00:00Z"}, // the advance switched off
    };
    for (const auto& c : cases) {
        // Takes the list as KEY VALUE pairs; an empty list sets nothing, and the i + 1 bound keeps
        // i + 1 inside the list.
        for (std::size_t i = 0; i + 1 < c.settings.size(); i += 2)
            ASSERT_EQ(Settings({"set", c.settings[i], c.settings[i + 1]}).status, 0);
        std::vector<std::string> args = {"--lat", "10", "--lon", "20", "--at", "2026-03-15T12:00Z", "--json"};
        if (c.advance) args.push_back("--advance");
        std::ostringstream out, err;
        ASSERT_EQ(RunInfoCommand(args, out, err), 0) << err.str();
        // Only the "universal" field is checked, as a substring of the JSON; on failure the first
        // 80 characters of the output are shown.
        EXPECT_NE(out.str().find(std::string("\"universal\": \"") + c.universal + "\""), std::string::npos)
            << c.universal << "\n"
            << out.str().substr(0, 80);
    }
}

} // namespace
