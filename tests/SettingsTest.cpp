// Tests of the settings file: keys, defaults and write-backs, the locations file choice, the data folder
// with its first start, data names and the start-up shortcut clean-up.
#include "SettingsFixture.h"

#include "foundation/IniStore.h"
#include "foundation/Registry.h"
#include "foundation/Utilities.h"
#include "places/TimeZone.h"
#include "settings/OptionKeys.h"
#include "settings/Settings.h"

#include <filesystem>
#include <set>

using namespace settings_test;
namespace fs = std::filesystem;

namespace {

// Fixture whose settings path lies in the fixture's data folder; gtest builds a new fixture for
// each TEST_F, so record starts fresh in every test.
class SettingsTest : public SettingsFixture {
protected:
    // Full path of the settings file; it only holds a value once SetUp has run.
    std::string settings;
    TsettingsRecord record;

    void SetUp() override {
        SettingsFixture::SetUp();
        // The plain concatenation relies on data ending in a separator, as every other path built
        // from data in these tests does.
        settings = data + "vantor.ini";
    }
    // Replaces the whole file with one "[default]" section holding the given lines, so a case
    // never sees the keys of an earlier one.
    void WriteSettings(const std::string& defaultLines) const {
        WriteText(settings, "[default]\n" + defaultLines);
    }
    // Reads straight from the file rather than from the record; "none" comes back for a missing
    // key, so an absent key can be told from one that was written back.
    std::string Key(const std::string& key) const { return IniReadString(settings, "default", key, "none"); }
};

// With no file at all, LoadSettings fills the record with its defaults, and only the keys whose
// defaults replace a value are written to the new file.
TEST_F(SettingsTest, MissingFileGivesDefaultsAndWritesTheFourReplacedKeys) {
    record.LoadSettings(settings);
    EXPECT_EQ(record.PanelScale, 4);
    // Both file names fall back to the settings file itself when no other locations file is found.
    EXPECT_EQ(record.SettingsFile, settings);
    EXPECT_EQ(record.LocationsFile, settings);
    EXPECT_EQ(record.SaverChoice, 0);
    EXPECT_TRUE(record.ShowJulian && record.ShowMecca && record.ShowSeaBed && record.ShowMoonShadow);
    // Version6 and FontName are globals set by LoadSettings, not members of the record.
    EXPECT_FALSE(Version6);
    EXPECT_EQ(record.DayOfYearMode, 0);
    EXPECT_EQ(record.ClockRadius, 72);
    EXPECT_EQ(FontName, "Arial");
    EXPECT_EQ(record.StarsFile, "");
    EXPECT_EQ(record.Quadrant, 0);
    EXPECT_EQ(record.SkyBlue, Rgb(128, 192, 255));
    // The first start leaves exactly these keys in the new file.
    std::vector<std::string> keys;
    TmyIniFile(settings).ReadSection("default", keys);
    // The whole list is compared, so a fifth written key or another order fails the check.
    EXPECT_EQ(keys, (std::vector<std::string>{"clock radius", "font", "quadrant", "sky blue"}));
    // The default is written as the decimal integer of the Rgb value, while a file may also hold
    // "10,20,30" (see ValuesInTheFileAreKept), so the reader accepts both forms.
    EXPECT_EQ(Key("sky blue"), std::to_string(Rgb(128, 192, 255)));
}

// The value is lowered before it is looked up: "Stars" and "stars" both give 3, "CLOCK" gives 1,
// and names not found, the empty value included, give 0.
TEST_F(SettingsTest, SaverChoiceIsComparedInLowerCase) {
    const std::vector<std::pair<std::string, int>> cases = {{"Stars", 3}, {"stars", 3}, {"CLOCK", 1},
                                                            {"sun", 0},   {"moon", 0},  {"", 0}};
    for (const auto& [value, expected] : cases) {
        WriteSettings("saver choice=" + value + "\n");
        // The record is reused across cases, so LoadSettings must overwrite SaverChoice even when
        // it falls back to 0.
        record.LoadSettings(settings);
        EXPECT_EQ(record.SaverChoice, expected) << value;
    }
}

// Two yes/no keys make one mode: 0 when the day of year is off, 1 when it is shown as GMT, 2 when
// it is shown otherwise.
TEST_F(SettingsTest, DayOfYearMode) {
    struct Case {
        std::string lines;
        int mode;
    };
    // "YES" counts as yes in any case, a missing "show day as GMT" counts as yes (mode 1), and
    // "true" is not yes, so that case gives 0.
    const std::vector<Case> cases = {
        {"show day of year=no\nshow day as GMT=yes\n", 0},
        {"show day of year=YES\nshow day as GMT=yes\n", 1},
        {"show day of year=yes\nshow day as GMT=no\n", 2},
        {"show day of year=yes\n", 1},
        {"show day of year=true\nshow day as GMT=no\n", 0},
    };
    for (const Case& c : cases) {
        WriteSettings(c.lines);
        record.LoadSettings(settings);
        EXPECT_EQ(record.DayOfYearMode, c.mode) << c.lines;
    }
}

// Each unreadable or out-of-range value is replaced by its default, and the loader's own keys get
// that default written back to the file.
TEST_F(SettingsTest, GarbageAndOutOfRangeValuesFallBackAndAreWrittenBack) {
    WriteSettings("clock radius=big\nquadrant=-3\nsky blue=black\nversion=6.0\nshow julian=true\n"
                  "show mecca=No\nfont=\n");
    record.LoadSettings(settings);
    EXPECT_EQ(record.ClockRadius, 72);
    // Reading the key from the file proves the write-back, not only the value in memory.
    EXPECT_EQ(Key("clock radius"), "72");
    EXPECT_EQ(record.Quadrant, 0);
    EXPECT_EQ(Key("quadrant"), "0");
    EXPECT_EQ(record.SkyBlue, DefaultSkyBlue); // black reads as 0 and is replaced too
    EXPECT_FALSE(Version6);                    // "6.0" is not an integer
    EXPECT_FALSE(record.ShowJulian);           // only "yes" is true
    EXPECT_FALSE(record.ShowMecca);
    EXPECT_EQ(FontName, ""); // an empty font is not "none": kept as it is
}

// Valid values are used as they stand, and the file is left unchanged.
TEST_F(SettingsTest, ValuesInTheFileAreKept) {
    WriteSettings("clock radius=90\nquadrant=2\nsky blue=10,20,30\nversion=6\nfont=Liberation Serif\n");
    record.LoadSettings(settings);
    EXPECT_EQ(record.ClockRadius, 90);
    EXPECT_EQ(record.Quadrant, 2);
    EXPECT_EQ(record.SkyBlue, Rgb(10, 20, 30));
    EXPECT_TRUE(Version6);
    EXPECT_EQ(FontName, "Liberation Serif");
    EXPECT_EQ(Key("sky blue"), "10,20,30"); // not rewritten
}

// The stars key names a file relative to the data folder or by absolute path; a missing file,
// "none" or no key at all leaves StarsFile empty.
TEST_F(SettingsTest, StarFileIsTakenFromDataDirAndMustExist) {
    // Both files exist beforehand, so "missing.stars" is the only name that fails the existence
    // check.
    WriteText(data + "sky.stars", "x");
    WriteText(Path("elsewhere/abs.stars"), "x");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"stars=sky.stars\n", data + "sky.stars"},
        {"stars=" + Path("elsewhere/abs.stars") + "\n", Path("elsewhere/abs.stars")},
        {"stars=missing.stars\n", ""},
        {"stars=none\n", ""},
        {"", ""},
    };
    for (const auto& [lines, expected] : cases) {
        WriteSettings(lines);
        record.LoadSettings(settings);
        EXPECT_EQ(record.StarsFile, expected) << lines;
    }
}

// LoadSettingsFiles looks for ".vcf" files in the settings file's folder, matching the extension
// in any case; LocationsSource returns that file only when its "locations" count is above 0, and
// the settings file otherwise.
TEST_F(SettingsTest, LocationsFileIsTheFirstVcfFileOfTheSettingsFolder) {
    WriteSettings("locations=1\n");
    record.LoadSettingsFiles(settings);
    // With no ".vcf" file at all, the settings file is the source.
    EXPECT_EQ(record.LocationsSource(), settings);

    // A ".vcf" file whose count is 0: chosen as LocationsFile, but the places load from the settings file.
    WriteText(data + "b.vcf", "[default]\nlocations=0\n");
    record.LoadSettingsFiles(settings);
    EXPECT_EQ(record.LocationsFile, data + "b.vcf");
    EXPECT_EQ(record.LocationsSource(), settings);

    // Of two, the first by name; a count above 0 makes it the source.
    WriteText(data + "A.VCF", "[default]\nlocations=2\n");
    record.LoadSettingsFiles(settings);
    EXPECT_EQ(record.LocationsFile, data + "A.VCF");
    EXPECT_EQ(record.LocationsSource(), data + "A.VCF");
}

// ReloadDisplayFlags rereads the show flags from the file named at load time, without a new
// LoadSettings.
TEST_F(SettingsTest, ReloadDisplayFlagsFollowsTheFile) {
    WriteSettings("");
    record.LoadSettings(settings);
    ASSERT_TRUE(record.ShowJulian);
    IniWriteBool(settings, "default", "show julian", false);
    IniWriteBool(settings, "default", "show sea bed", false);
    IniWriteBool(settings, "default", "show day of year", true);
    IniWriteBool(settings, "default", "show day as GMT", false);
    // ShowMecca stays true because its key is never written: a key the file lacks keeps its
    // default.
    record.ReloadDisplayFlags();
    EXPECT_FALSE(record.ShowJulian);
    EXPECT_FALSE(record.ShowSeaBed);
    EXPECT_TRUE(record.ShowMecca);
    // Day of year on with GMT off gives mode 2, as in the DayOfYearMode cases.
    EXPECT_EQ(record.DayOfYearMode, 2);
}

// The general options are found by name in any letter case, so no two rows may share a name that way.
TEST(OptionKeysTest, EachGeneralOptionIsFoundByItsOwnName) {
    // Names are lowered before insertion; insert's second is false for a duplicate, which fails
    // the check and names the clashing option.
    std::set<std::string> names;
    for (const OptionKey* key : GeneralOptionKeys()) {
        EXPECT_TRUE(names.insert(LowerCase(key->Name)).second) << key->Name;
        // The lookup must return the very same row pointer, not merely a row with an equal name.
        EXPECT_EQ(FindGeneralOption(LowerCase(key->Name)), key) << key->Name;
    }
    // ClockRadius belongs to the settings loader's keys, so the general table must not hold it and
    // the lookup returns nullptr.
    EXPECT_EQ(FindGeneralOption(Option::ClockRadius.Name), nullptr); // the loader's, not a general option
}

// An empty name stays empty, relative names (subfolders included) go under the data folder, and
// absolute paths are kept.
TEST_F(SettingsTest, ResolveDataName) {
    EXPECT_EQ(ResolveDataName(""), "");
    EXPECT_EQ(ResolveDataName("picture.jpg"), data + "picture.jpg");
    EXPECT_EQ(ResolveDataName("sub/picture.jpg"), data + "sub/picture.jpg");
    EXPECT_EQ(ResolveDataName("/srv/picture.jpg"), "/srv/picture.jpg");
}

TEST_F(SettingsTest, GeneralValues) {
    // A one-zone rule file is enough to construct the TtimeZone that receives the 24-hour flag.
    WriteText(data + "timezone.ini", "[GMT]\nname=Greenwich\ntime=0\n");
    TtimeZone zones(data + "timezone.ini");
    WriteSettings("24 hour clock=yes\nadvance time=yes\nadvance year=1\nadvance month=-2\nadvance day=x\n"
                  "advance hour=4\nadvance minute=5\nbackground colour=255,255,255\n");
    // "advance day=x" is not a number and reads as 0, and the absent "sun shadow" key takes its
    // default of 20.
    LoadGeneralValues(settings, &zones);
    EXPECT_TRUE(zones.Use24Hour);
    EXPECT_TRUE(AdvanceTime);
    EXPECT_EQ(AdvanceYears, 1);
    EXPECT_EQ(AdvanceMonths, -2);
    EXPECT_EQ(AdvanceDays, 0);
    EXPECT_EQ(AdvanceHours, 4);
    EXPECT_EQ(AdvanceMinutes, 5);
    EXPECT_EQ(SunShadow, 20);
    // All three parts are 255, so the result is 0xFFFFFF whatever the byte order.
    EXPECT_EQ(BackgroundColour, 0xFFFFFF);

    // A second load of a file without those keys resets each value to its default instead of
    // keeping the first load's values.
    WriteSettings("sun shadow=35\n");
    LoadGeneralValues(settings, &zones);
    EXPECT_FALSE(zones.Use24Hour);
    EXPECT_FALSE(AdvanceTime);
    EXPECT_EQ(SunShadow, 35);
    EXPECT_EQ(BackgroundColour, DefaultBackgroundColour);
}

// ---------------------------------------------------------------- the data folder

class DataDirTest : public SettingsFixture {
protected:
    std::string shipped;

    void SetUp() override {
        SettingsFixture::SetUp();
        shipped = Path("shipped/");
        WriteText(shipped + "vantor.ini", "[default]\nlocations=0\n");
        WriteText(shipped + "timezone.ini", "[GMT]\ntime=0\n");
        WriteText(shipped + "languages/UK English.ini", "[words]\n1=sun\n");
        // DataDir is global and would otherwise carry over from an earlier test.
        DataDir.clear();
    }
    // The folder FindDataDir is expected to choose for the user, under the fixture's "xdg-data"
    // folder.
    std::string UserFolder() const { return Path("xdg-data/Qor/vantor/"); }
    // Returns the recorded "directory" value;
    // WithoutAUserFolderTheShippedFolderIsUsedAndNothingIsRecorded expects "" when nothing was
    // recorded.
    std::string Recorded() const {
        RegistryKey key;
        key.OpenKey("software\\Qor\\vantor", false);
        return key.ReadString("directory");
    }
};

// On a first start with nothing recorded, FindDataDir copies the shipped files, subfolders
// included, records the user folder and sets DataDir to it; the unchanged snapshot shows the
// shipped folder is only read.
TEST_F(DataDirTest, FirstStartCopiesTheShippedDataAndRecordsTheUsersFolder) {
    const FolderSnapshot before = SnapshotOf(shipped);
    FindDataDir("vantor", shipped);
    EXPECT_EQ(DataDir, UserFolder());
    EXPECT_EQ(Recorded(), UserFolder());
    EXPECT_EQ(ReadText(UserFolder() + "vantor.ini"), "[default]\nlocations=0\n");
    EXPECT_EQ(ReadText(UserFolder() + "languages/UK English.ini"), "[words]\n1=sun\n");
    EXPECT_TRUE(fs::exists(UserFolder() + "timezone.ini"));
    EXPECT_EQ(SnapshotOf(shipped), before);
    // messages collects what the code shows to the user, and a first start shows nothing.
    EXPECT_TRUE(messages.empty());
}

// A file already in the user folder is not overwritten by the copy, while the missing ones are
// still added.
TEST_F(DataDirTest, FirstStartKeepsFilesTheUserAlreadyHas) {
    WriteText(UserFolder() + "vantor.ini", "[default]\nlocations=3\n");
    FindDataDir("vantor", shipped);
    EXPECT_EQ(ReadText(UserFolder() + "vantor.ini"), "[default]\nlocations=3\n");
    EXPECT_TRUE(fs::exists(UserFolder() + "timezone.ini"));
}

// Once a folder is recorded, a start copies nothing, and a recorded folder elsewhere is used as
// written, with a trailing separator added.
TEST_F(DataDirTest, ARecordedDirectoryIsUsedAsItStands) {
    FindDataDir("vantor", shipped);
    // Releases the key FindDataDir holds, so the next call behaves as a separate program start.
    ReleaseDataDirKey();
    // A later start copies nothing: files the user deleted stay deleted.
    fs::remove(UserFolder() + "timezone.ini");
    FindDataDir("vantor", shipped);
    EXPECT_EQ(DataDir, UserFolder());
    EXPECT_FALSE(fs::exists(UserFolder() + "timezone.ini"));

    RegistryKey key;
    // Opened with false, the key must already exist from the first start, hence the assertion.
    ASSERT_TRUE(key.OpenKey("software\\Qor\\vantor", false));
    fs::create_directories(Path("elsewhere"));
    key.WriteString("directory", Path("elsewhere"));
    FindDataDir("vantor", shipped);
    EXPECT_EQ(DataDir, Path("elsewhere/"));
    EXPECT_TRUE(messages.empty());
}

// A later start copies shipped files the user was never offered, but not files offered before, so
// edits and deletions by the user survive.
TEST_F(DataDirTest, ALaterVersionsNewFilesAreOfferedOnceWithoutTouchingTheUsersOwn) {
    FindDataDir("vantor", shipped);
    ReleaseDataDirKey();
    WriteText(UserFolder() + "vantor.ini", "[default]\nlocations=7\n");
    fs::remove(UserFolder() + "timezone.ini");
    // The next version ships a new language.
    WriteText(shipped + "languages/Welsh.ini", "[words]\n1=haul\n");
    FindDataDir("vantor", shipped);
    ReleaseDataDirKey();
    EXPECT_EQ(ReadText(UserFolder() + "languages/Welsh.ini"), "[words]\n1=haul\n");
    EXPECT_EQ(ReadText(UserFolder() + "vantor.ini"), "[default]\nlocations=7\n");
    // timezone.ini was offered at the first start, so it is not copied again although it is
    // missing.
    EXPECT_FALSE(fs::exists(UserFolder() + "timezone.ini")) << "deleted by the user: stays deleted";
    // Deleted by the user after it was offered: not offered again, and nothing is written.
    fs::remove(UserFolder() + "languages/Welsh.ini");
    // An unchanged snapshot after the next start shows that no file at all was written or removed,
    // not only Welsh.ini.
    const FolderSnapshot before = SnapshotOf(UserFolder());
    FindDataDir("vantor", shipped);
    EXPECT_FALSE(fs::exists(UserFolder() + "languages/Welsh.ini"));
    EXPECT_EQ(SnapshotOf(UserFolder()), before);
}

// A recorded folder that no longer exists is replaced by the user folder as on a first start, and
// the returned note names the old and new folders only on the start that finds the old one
// missing.
TEST_F(DataDirTest, AMissingRecordedDirectoryIsToldOnceAndReplacedAsOnAFirstStart) {
    {
        RegistryKey key;
        // true lets the key be created, since nothing was recorded before this.
        ASSERT_TRUE(key.OpenKey("software\\Qor\\vantor", true));
        key.WriteString("directory", "/nonexistent/vantor/");
    }
    // The first start replaces the recording, so the second finds the user folder recorded and
    // returns an empty note.
    for (int start = 0; start < 2; ++start) {
        const std::string note = FindDataDir("vantor", shipped);
        ReleaseDataDirKey();
        EXPECT_EQ(note, start == 0
                            ? "The data folder /nonexistent/vantor/ does not exist; the data folder now is " +
                                  UserFolder()
                            : "")
            << start;
        EXPECT_EQ(DataDir, UserFolder());
        EXPECT_EQ(Recorded(), UserFolder());
        EXPECT_TRUE(fs::exists(UserFolder() + "timezone.ini"));
    }
    EXPECT_TRUE(messages.empty()); // the note is the caller's to show
}

TEST_F(DataDirTest, WithoutAUserFolderTheShippedFolderIsUsedAndNothingIsRecorded) {
    // A file where the parent of the user folder should be keeps that folder from being made, so
    // FindDataDir falls back to the shipped folder and records nothing.
    WriteText(Path("xdg-data/Qor"), "a file where the folder should be");
    FindDataDir("vantor", shipped);
    EXPECT_EQ(DataDir, shipped);
    EXPECT_EQ(Recorded(), "");
}

// RemoveStaleShortcuts deletes the program's own autostart shortcuts, leaves other files, and
// stores "checked" under the program's name in the key, so later calls do nothing.
TEST_F(DataDirTest, StaleShortcutsAreRemovedOnce) {
    const std::string autostart = Path("xdg-config/autostart/");
    auto makeShortcuts = [&] {
        WriteText(autostart + "vantor.desktop", "[Desktop Entry]\n");
        WriteText(autostart + "vantor-tray.desktop", "[Desktop Entry]\n");
        WriteText(autostart + "other.desktop", "[Desktop Entry]\n");
    };
    makeShortcuts();
    // FindDataDir runs first so the key exists to hold the mark;
    // WithoutTheKeyTheCleanUpRunsEveryTime shows the case without it.
    FindDataDir("vantor", shipped);
    RemoveStaleShortcuts("vantor");
    EXPECT_FALSE(fs::exists(autostart + "vantor.desktop"));
    EXPECT_FALSE(fs::exists(autostart + "vantor-tray.desktop"));
    EXPECT_TRUE(fs::exists(autostart + "other.desktop"));
    RegistryKey key;
    key.OpenKey("software\\Qor\\vantor", false);
    EXPECT_EQ(key.ReadString("vantor"), "checked");

    // Shortcuts made again survive the second call because the mark is already set.
    makeShortcuts();
    RemoveStaleShortcuts("vantor");
    EXPECT_TRUE(fs::exists(autostart + "vantor.desktop"));
    EXPECT_TRUE(fs::exists(autostart + "vantor-tray.desktop"));
    EXPECT_TRUE(messages.empty());
}

// The start-up shortcut the general options write is the file the once-per-user clean-up removes: a first
// start removes one left by an earlier installation, and one written after that first start stays.
TEST_F(DataDirTest, StartupShortcutIsTheFileTheCleanUpKnows) {
    // The shortcut is the autostart folder plus the program name with ".desktop".
    const std::string shortcut = Path("xdg-config/autostart/vantor.desktop");
    EXPECT_EQ(StartupShortcutFile("vantor"), shortcut);
    // SetStartupShortcut returns "" on success and a problem text otherwise; true writes the
    // shortcut, false removes it.
    ASSERT_EQ(SetStartupShortcut("vantor", "/opt/vantor/bin/vantor", true), "");
    EXPECT_TRUE(StartupShortcutExists("vantor"));
    EXPECT_EQ(ReadText(shortcut), StartupShortcutText("/opt/vantor/bin/vantor"));
    FindDataDir("vantor", shipped);
    // The first clean-up removes the shortcut written before it, as it would one left by an
    // earlier installation.
    RemoveStaleShortcuts("vantor");
    EXPECT_FALSE(StartupShortcutExists("vantor"));

    ASSERT_EQ(SetStartupShortcut("vantor", "/opt/vantor/bin/vantor", true), "");
    // The mark is set now, so the shortcut written after the first clean-up stays.
    RemoveStaleShortcuts("vantor");
    EXPECT_TRUE(StartupShortcutExists("vantor"));
    ASSERT_EQ(SetStartupShortcut("vantor", "/opt/vantor/bin/vantor", false), "");
    EXPECT_FALSE(fs::exists(shortcut));
    // Removing a shortcut that does not exist still returns "" rather than a problem.
    EXPECT_EQ(SetStartupShortcut("vantor", "/opt/vantor/bin/vantor", false), ""); // already gone
    EXPECT_TRUE(messages.empty());
}

// The Exec line quotes the program's path by the desktop entry rules: double quotes, a backslash before
// '"', '`', '$' and '\\', '%' doubled, and the string value's own escape of the backslash on top.
TEST_F(DataDirTest, StartupShortcutQuotesTheProgramPath) {
    // Raw strings show the file's exact bytes; for example the path /x/"q"/vantor gets \" from the
    // desktop entry rule, and the value's own escape doubles that backslash, giving \\" in the
    // file.
    const struct {
        const char* path;
        const char* exec;
    } cases[] = {
        {"/usr/bin/vantor", R"(Exec="/usr/bin/vantor")"},
        {"/home/a b/vantor", R"(Exec="/home/a b/vantor")"},
        {"/x/\"q\"/vantor", R"(Exec="/x/\\"q\\"/vantor")"},
        {"/x/$HOME/`v`", R"(Exec="/x/\\$HOME/\\`v\\`")"},
        {"/x/100%/vantor", R"(Exec="/x/100%%/vantor")"},
        {"/x/back\\slash", R"(Exec="/x/back\\\\slash")"},
    };
    for (const auto& c : cases) {
        const std::string text = StartupShortcutText(c.path);
        // rfind at position 0 checks that the text begins with the group header.
        EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u) << c.path;
        // The newlines on both sides make the match a whole line, not part of a longer Exec value.
        EXPECT_NE(text.find(std::string("\n") + c.exec + "\n"), std::string::npos) << c.path << "\n" << text;
        EXPECT_NE(text.find("\nType=Application\n"), std::string::npos);
    }
}

TEST_F(DataDirTest, StartupShortcutThatCannotBeWrittenIsReported) {
    // A file at the autostart folder's path makes the write fail.
    WriteText(Path("xdg-config/autostart"), "a file where the folder should be");
    const std::string problem = SetStartupShortcut("vantor", "/usr/bin/vantor", true);
    EXPECT_FALSE(StartupShortcutExists("vantor"));
    // The problem text is "Write file failed: " followed by the full shortcut path.
    EXPECT_EQ(problem, "Write file failed: " + Path("xdg-config/autostart/vantor.desktop"));
    EXPECT_TRUE(messages.empty()); // told by the caller, not shown here
}

// FindDataDir is never called, so no key holds the mark and each call removes the shortcut again.
TEST_F(DataDirTest, WithoutTheKeyTheCleanUpRunsEveryTime) {
    const std::string autostart = Path("xdg-config/autostart/");
    for (int run = 0; run < 2; ++run) {
        WriteText(autostart + "vantor.desktop", "[Desktop Entry]\n");
        RemoveStaleShortcuts("vantor");
        EXPECT_FALSE(fs::exists(autostart + "vantor.desktop")) << run;
    }
}

} // namespace
