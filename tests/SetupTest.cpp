// Tests of the settings holder's model: start-up order, the clock advance, the guarded computation steps
// and their reports, rise and set times, the information texts and the helpers for the views.
#include "SettingsFixture.h"

#include "app/cli/InfoCommand.h"
#include "astro/Moon.h"
#include "astro/Sphere.h"
#include "astro/Sun.h"
#include "foundation/Folders.h"
#include "foundation/IniStore.h"
#include "foundation/Registry.h"
#include "foundation/Utilities.h"
#include "language/Words.h"
#include "places/Locations.h"
#include "places/TimeZone.h"
#include "settings/Setup.h"

#include <cmath>
#include <limits>

using namespace settings_test;
namespace fs = std::filesystem;

namespace {

// Rule file of the tests: zones without daylight saving, so the local times are plain offsets.
const char* const TestZones = "[GMT]\nname=Greenwich\ntime=0\n\n[CET]\nname=Central Europe\ntime=1\n"
                              "\n[NOR]\nname=Norway\ntime=1\n\n[EAST]\nname=Far east\ntime=7\n";

// A settings file with these places; more lines of the section "default" may follow the count.
std::string Places(const std::vector<std::string>& lines, int current = 1, const std::string& more = "") {
    // Writes the count and current before the extra lines, then one "[location N]" section per
    // place; for example Places({London}) gives locations=1, current=1 and a "[location 1]"
    // section with London's lines.
    std::string text = "[default]\nlocations=" + std::to_string(lines.size()) +
                       "\ncurrent=" + std::to_string(current) + "\n" + more;
    // Sections are numbered from 1 to match "current": current=2 with {London, Tromso} selects
    // Tromso in the start test.
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += "\n[location " + std::to_string(i + 1) + "]\n" + lines[i];
    return text;
}

const std::string London = "label=London\nzone=GMT\nlong=0\nlat=51.5\n";
const std::string Tromso = "label=Tromso\nzone=NOR\nlong=18.9553\nlat=69.6496\n";
// Jakarta lies east of the point the Kiblah bearing is taken to, so it gives the negative bearing
// that KiblahText has to correct.
const std::string Jakarta = "label=Jakarta\nzone=EAST\nlong=106.8451\nlat=-6.2146\n";

// Starts a Tsetup on a chosen settings file and counts its problem reports in messages and its
// clock-timer stops in timerStops.
class SetupTest : public SettingsFixture {
protected:
    std::string settings;
    // Held by pointer so each Started call replaces the holder and TearDown can destroy it first.
    std::unique_ptr<Tsetup> setup;
    int timerStops = 0;

    void SetUp() override {
        SettingsFixture::SetUp();
        // The start test loads German.ini, so the language files must be in the data folder.
        CopyShippedLanguagesAndZones();
        WriteText(data + "test-zones.ini", TestZones);
        settings = data + "vantor.ini";
    }
    void TearDown() override {
        // The holder is destroyed before SettingsFixture::TearDown runs.
        setup.reset();
        SettingsFixture::TearDown();
    }
    // A holder started on a settings file with these contents, its clock at the instant.
    Tsetup& Started(const std::string& contents, const SYSTEMTIME& at = UtcTime(2024, 1, 15, 12)) {
        WriteText(settings, contents);
        setup = std::make_unique<Tsetup>();
        // Set before Start, so problems found while loading the zone table and the places already
        // reach messages.
        setup->OnProblem = [this](const std::string& text) { messages.push_back(text); };
        // Start loads the zone file, so it must be named first.
        setup->SetZoneFile(data + "test-zones.ini");
        setup->Start(settings);
        // Set after Start and before SetClock; each failed computation step calls it once, which
        // timerStops counts.
        setup->ClockTimer = [this] { ++timerStops; };
        setup->SetClock(at);
        return *setup;
    }
};

// Start loads settings, language, general values and places but does not call LocationChanged, so
// rise and set stay 0 until the selection changes.
TEST_F(SetupTest, StartLoadsSettingsLanguageAndPlacesWithoutRaisingTheChangeEvent) {
    WriteText(settings, Places({London, Tromso}, 2,
                               "language=German.ini\nadvance time=yes\nadvance day=2\nshow julian=no\n"));
    Tsetup holder;
    holder.SetZoneFile(data + "test-zones.ini");
    holder.Start(settings);
    EXPECT_EQ(holder.TimeZoneFile, data + "test-zones.ini");
    EXPECT_EQ(holder.SettingsFile, settings);
    ASSERT_TRUE(holder.LocationFrame);
    EXPECT_EQ(holder.LocationFrame->CurrentLabel, "Tromso");
    EXPECT_EQ(holder.Zones->CurrentKey, "NOR");
    EXPECT_EQ(Translate(Word::Sunrise), "Sonnenaufgang");
    EXPECT_TRUE(AdvanceTime);
    EXPECT_EQ(AdvanceDays, 2);
    EXPECT_FALSE(holder.ShowJulian);
    EXPECT_EQ(FontName, "Arial");
    EXPECT_EQ(holder.NightColour, Rgb(0, 64, 128));
    // -1 marks the Kiblah bearing as not yet computed; KiblahText computes and stores it.
    EXPECT_EQ(holder.KiblahCache, -1);
    EXPECT_EQ(holder.SunRise, 0); // no LocationChanged at load time
    EXPECT_EQ(holder.SunSet, 0);
    // The change event is connected: a new selection computes the rise and set times.
    holder.SetClock(UtcTime(2024, 3, 20, 12));
    // Places are numbered from 1, so this picks London while Tromso is current, and the change
    // event computes rise and set.
    holder.LocationFrame->SelectLocation(1);
    EXPECT_NE(holder.SunRise, holder.SunSet);
}

TEST_F(SetupTest, ClockAdvance) {
    struct Case {
        int years, months, days, hours, minutes;
        SYSTEMTIME from;
        SYSTEMTIME to;
    };
    // Days go first, then months, then years, each clamped to the month's length: 2024-01-30 plus
    // 1 day is 31 January, plus 1 month is 29 February 2024, plus 2 years is 28 February 2026;
    // 23:00 on 31 December plus 25 hours less 30 minutes is 23:30 on 1 January.
    const std::vector<Case> cases = {
        {0, 0, 1, 0, 0, UtcTime(2024, 3, 15, 12), UtcTime(2024, 3, 16, 12)},
        {0, 11, 0, 0, 0, UtcTime(2023, 3, 15, 12), UtcTime(2024, 2, 15, 12)},
        {0, 1, 0, 0, 0, UtcTime(2023, 1, 31, 8), UtcTime(2023, 2, 28, 8)}, // a day the month lacks
        {0, 1, 0, 0, 0, UtcTime(2024, 1, 31, 8), UtcTime(2024, 2, 29, 8)}, // leap year
        {1, 0, 0, 0, 0, UtcTime(2024, 2, 29, 8), UtcTime(2025, 2, 28, 8)}, // 29 February advanced a year
        {0, -1, 0, 0, 0, UtcTime(2024, 1, 15, 8), UtcTime(2023, 12, 15, 8)},
        {0, -13, 0, 0, 0, UtcTime(2024, 1, 15, 8), UtcTime(2022, 12, 15, 8)},
        {0, 12, 0, 0, 0, UtcTime(2024, 5, 10, 8), UtcTime(2025, 5, 10, 8)},
        {0, 0, 0, 25, -30, UtcTime(2024, 12, 31, 23), UtcTime(2025, 1, 1, 23, 30)},
        {0, 0, -1, 0, 1, UtcTime(2024, 3, 1, 0, 0, 30), UtcTime(2024, 2, 29, 0, 1, 30)},
        {2, 1, 1, 0, 0, UtcTime(2024, 1, 30, 6),
         UtcTime(2026, 2, 28, 6)}, // days first, then the month, then the year
    };
    Tsetup& holder = Started(Places({London}));
    // AdvanceTime and the Advance values are globals that SetClock reads.
    AdvanceTime = true;
    for (const Case& c : cases) {
        AdvanceYears = c.years;
        AdvanceMonths = c.months;
        AdvanceDays = c.days;
        AdvanceHours = c.hours;
        AdvanceMinutes = c.minutes;
        // The holder is reused, so each case starts from its own c.from rather than the previous
        // result.
        holder.SetClock(c.from);
        const SYSTEMTIME& u = holder.Zones->Universal;
        const std::string label = std::to_string(c.from.wYear) + "-" + std::to_string(c.from.wMonth) + "-" +
                                  std::to_string(c.from.wDay) + " +" + std::to_string(c.years) + "y" +
                                  std::to_string(c.months) + "m" + std::to_string(c.days) + "d";
        EXPECT_EQ(u.wYear, c.to.wYear) << label;
        EXPECT_EQ(u.wMonth, c.to.wMonth) << label;
        EXPECT_EQ(u.wDay, c.to.wDay) << label;
        EXPECT_EQ(u.wHour, c.to.wHour) << label;
        EXPECT_EQ(u.wMinute, c.to.wMinute) << label;
        EXPECT_EQ(u.wSecond, c.to.wSecond) << label;
        EXPECT_EQ(u.wDayOfWeek, c.to.wDayOfWeek) << label; // the date line names the right day
    }
    EXPECT_TRUE(messages.empty());

    // Without "advance time" the values are not applied.
    AdvanceTime = false;
    // The values of the last case (2 years, 1 month, 1 day) are still set but are ignored.
    holder.SetClock(UtcTime(2024, 3, 15, 12));
    EXPECT_EQ(holder.Zones->Universal.wDay, 15);
    EXPECT_EQ(holder.Zones->Universal.wMonth, 3);
}

TEST_F(SetupTest, ComputePositionsMatchesTheEngine) {
    // The engine is then set up by hand for the same place and instant, 10.5 hours on 21 June 2024
    // at latitude 51.5, so its results must match the holder's exactly.
    Tsetup& holder = Started(Places({London}), UtcTime(2024, 6, 21, 10, 30));
    SetObserver(0, 0, 0, 51.5);
    SetInstant(21, 6, 2024, 10.5);
    // AstroState is shared: the sun's values are read before ComputeMoon overwrites them.
    ComputeSun();
    EXPECT_DOUBLE_EQ(holder.SunAltitude, AstroState.Altitude);
    EXPECT_DOUBLE_EQ(holder.SunAzimuth, AstroState.Azimuth);
    ComputeMoon();
    EXPECT_DOUBLE_EQ(holder.MoonAltitude, AstroState.Altitude);
    EXPECT_DOUBLE_EQ(holder.MoonAzimuth, AstroState.Azimuth);
    EXPECT_DOUBLE_EQ(holder.MoonIllumination, AstroState.MoonIllumination);
    EXPECT_TRUE(messages.empty());
}

// The zone table and the location list the holder loads tell their problems through its OnProblem.
TEST_F(SetupTest, TheTablesProblemsReachTheHoldersOnProblem) {
    // A zone with time=30 and current=7 with one place each give one report: the zone table's
    // first, then the place list's.
    WriteText(data + "test-zones.ini", std::string(TestZones) + "\n[BAD]\ntime=30\n");
    Started(Places({London}, 7));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("zone [BAD]"), std::string::npos) << messages[0];
    EXPECT_NE(messages[1].find("\"current\" is 7"), std::string::npos) << messages[1];
}

TEST_F(SetupTest, AFailingStepIsReportedByNameStopsTheClockAndTheNextStepsStillRun) {
    Tsetup& holder = Started(Places({London}), UtcTime(2024, 6, 21, 10, 30));
    const double sunBefore = holder.SunAltitude;

    // An instant that is not a date: "set date" fails; the sun and the moon are computed all the same.
    SYSTEMTIME bad = UtcTime(2024, 6, 21, 10, 30);
    // Month 13 is not a date, so the "set date" step fails.
    bad.wMonth = 13;
    holder.SetClock(bad);
    EXPECT_EQ(messages, (std::vector<std::string>{"Error: set date"}));
    // One timer stop per failed SetClock.
    EXPECT_EQ(timerStops, 1);
    EXPECT_DOUBLE_EQ(holder.SunAltitude, sunBefore); // same instant and place as before

    // A place that is not a number: "set location" fails, its observer stays.
    messages.clear();
    // A NaN latitude makes "set location" fail while the sun step keeps the previous observer.
    holder.LocationFrame->Latitude = std::numeric_limits<double>::quiet_NaN();
    holder.SetClock(UtcTime(2024, 6, 21, 10, 30));
    EXPECT_EQ(messages, (std::vector<std::string>{"Error: set location"}));
    EXPECT_DOUBLE_EQ(holder.SunAltitude, sunBefore);
    EXPECT_EQ(timerStops, 2);

    // The rise and set times are guarded as a whole.
    messages.clear();
    holder.LocationFrame->Latitude = 51.5;
    // The bad date is put straight into the zone table; LocationChanged runs "set date" again and
    // then the guarded rise-and-set step, and both fail.
    holder.Zones->SetUniversalTime(bad);
    // Sentinel values show that a failed step leaves its outputs untouched.
    holder.SunRise = 1;
    holder.SunSet = 2;
    holder.LocationChanged();
    EXPECT_EQ(messages, (std::vector<std::string>{"Error: set date", "Error: rise and set times"}));
    EXPECT_EQ(holder.SunRise, 1); // values of a failed step keep their contents
    EXPECT_EQ(holder.SunSet, 2);
}

// Edits of the current place through the list model reach the holder at once: Kiblah text, sunrise
// and the place's stored coordinates all change.
TEST_F(SetupTest, EditingTheCurrentPlaceMovesKiblahAndRiseAndSet) {
    Tsetup& holder = Started(Places({London, Tromso}));
    EXPECT_EQ(holder.KiblahText(), "Kiblah: 119\xC2\xB0");
    const double sunRiseInLondon = holder.SunRise;
    TstLocationModel& list = *holder.LocationFrame;
    list.SetListsReady();
    // London moved to Tokyo's coordinates and zone: every text follows at once.
    ASSERT_TRUE(list.SetLatitude(35.6895));
    ASSERT_TRUE(list.SetLongitude(139.6917));
    ASSERT_TRUE(list.SetZone("EAST"));
    // The expected text is built the same way: the bearing from 21.5, 40 to the new coordinates,
    // raised by 360 when negative, printed without decimals.
    double tokyo = GreatCircleBearing(21.5, 40, 35.6895, 139.6917);
    if (tokyo < 0) tokyo += 360;
    EXPECT_EQ(holder.KiblahText(), "Kiblah: " + FloatText(0, tokyo) + "\xC2\xB0");
    EXPECT_NE(holder.KiblahText(), "Kiblah: 119\xC2\xB0");
    EXPECT_NE(holder.SunRise, sunRiseInLondon);
    EXPECT_DOUBLE_EQ(list.Locations[0].Longitude, 139.6917); // the map's dot moves too
}

// KiblahText computes and caches the bearing, a new selection clears the cache to -1, and the text
// is the cache rounded to a whole number.
TEST_F(SetupTest, KiblahText) {
    Tsetup& holder = Started(Places({London, Jakarta}));
    EXPECT_EQ(holder.KiblahText(), "Kiblah: 119\xC2\xB0");
    EXPECT_NEAR(holder.KiblahCache, 119, 0.5);
    // East of Mecca the bearing is negative and kept with 360 added.
    holder.LocationFrame->SelectLocation(2);
    EXPECT_EQ(holder.KiblahCache, -1);
    const std::string text = holder.KiblahText();
    EXPECT_GT(holder.KiblahCache, 180);
    EXPECT_LT(holder.KiblahCache, 360);
    EXPECT_EQ(text,
              "Kiblah: " + std::to_string(static_cast<int>(std::lround(holder.KiblahCache))) + "\xC2\xB0");
}

// At Tromso on 21 June the engine gives a rise below 0 or a set at 24 or later, and the text is
// empty.
TEST_F(SetupTest, SunTimesOfAPolarDayAreEmptyAndTheEngineValuesStay) {
    Tsetup& holder = Started(Places({Tromso}), UtcTime(2024, 6, 21, 12));
    holder.LocationChanged();
    EXPECT_TRUE(holder.SunRise < 0 || holder.SunSet >= 24) << holder.SunRise << " " << holder.SunSet;
    EXPECT_EQ(holder.SunTimesText(), "");

    struct Case {
        double rise, set;
        std::string text;
    };
    // Minutes are cut, not rounded: 23.99 hours is 23:59; a rise below 0, a set above 24 or a rise
    // equal to the set gives "", while exactly 24 prints as 24:00.
    const std::vector<Case> cases = {
        {6.5, 18.25, "Sunrise: 6:30   Sunset: 18:15"},
        {0, 23.99, "Sunrise: 0:00   Sunset: 23:59"},
        {-1 - 1 / 60.0, 70 + 59 / 60.0, ""},
        {-0.01, 20, ""},
        {5, 24, "Sunrise: 5:00   Sunset: 24:00"}, // a set at the next midnight is a real one
        {5, 24.02, ""},
        {5, 5, ""},
    };
    for (const Case& c : cases) {
        holder.SunRise = c.rise;
        holder.SunSet = c.set;
        EXPECT_EQ(holder.SunTimesText(), c.text) << c.rise << " " << c.set;
    }
}

TEST_F(SetupTest, MoonLineShowsTomorrowsRiseOnceTodaysHasPassed) {
    // A January day at 51.5 N, 0 E whose moon rises well before it sets.
    int day = 0;
    MoonRiseSetHours today, tomorrow;
    for (int d = 1; d <= 28 && day == 0; ++d) {
        SetObserver(0, 0, 0, 51.5);
        SetInstant(d, 1, 2024, 12);
        today = ComputeMoonRiseSet(false);
        tomorrow = ComputeMoonRiseSet(true);
        // The day must have a rise at least two hours in, a set more than two hours after it, and
        // a different rise tomorrow, so an hour between them can tell the two rises apart.
        if (today.Rise >= 2 && today.Rise + 2 < today.Set && tomorrow.Rise != today.Rise) day = d;
    }
    ASSERT_NE(day, 0);
    // Whole hour halfway between today's rise and set: after the rise, before the set.
    const double between = std::floor((today.Rise + today.Set) / 2);
    const int hour = static_cast<int>(between);

    Tsetup& holder = Started(Places({London}), UtcTime(2024, 1, day, hour));
    holder.LocationChanged();
    EXPECT_DOUBLE_EQ(holder.LocalHours, hour);
    // Once today's rise has passed, MoonRise shows tomorrow's while MoonSet stays today's.
    EXPECT_DOUBLE_EQ(holder.MoonRise, tomorrow.Rise);
    EXPECT_DOUBLE_EQ(holder.MoonSet, today.Set);
    EXPECT_EQ(holder.MoonTimesText(), "Moonrise: " + holder.Zones->ShortTimeText(false, tomorrow.Rise) +
                                          "   Moonset: " + holder.Zones->ShortTimeText(false, today.Set));

    // Before today's rise both are today's.
    const int early = static_cast<int>(std::floor(today.Rise)) - 1;
    // today.Rise is at least 2, so floor(Rise) - 1 is at least 1; the assertion only guards the
    // search.
    ASSERT_GE(early, 0);
    holder.SetClock(UtcTime(2024, 1, day, early));
    holder.LocationChanged();
    EXPECT_DOUBLE_EQ(holder.MoonRise, today.Rise);
    EXPECT_DOUBLE_EQ(holder.MoonSet, today.Set);
}

TEST_F(SetupTest, WhenTheMoonNeitherRisesNorSetsTheMoonLineIsEmpty) {
    // Near the pole the moon stays up or down for days at a time.
    const std::string svalbard = "label=Longyearbyen\nzone=CET\nlong=15.6\nlat=78.2\n";
    int day = 0;
    for (int d = 1; d <= 28 && day == 0; ++d) {
        SetObserver(1, 0, 15.6, 78.2);
        SetInstant(d, 2, 2024, 12);
        const MoonRiseSetHours today = ComputeMoonRiseSet(false);
        if (today.Rise == 0 && today.Set == 0) day = d;
    }
    ASSERT_NE(day, 0);
    Tsetup& holder = Started(Places({svalbard}), UtcTime(2024, 2, day, 12));
    holder.LocationChanged();
    // The engine reports no rise and no set as both 0, which MoonTimesText turns into "".
    EXPECT_EQ(holder.MoonRise, 0);
    EXPECT_EQ(holder.MoonSet, 0);
    EXPECT_EQ(holder.MoonTimesText(), "");
}

TEST_F(SetupTest, InformationTexts) {
    // The CET zone puts the local day one hour ahead of universal time.
    Tsetup& holder = Started(Places({"label=Greenwich\nzone=CET\nlong=-0.1275\nlat=51.5\n"}),
                             UtcTime(2024, 1, 14, 23, 30));
    // 23:30 universal is 0:30 on Monday 15 January in the place's zone.
    EXPECT_EQ(holder.DateLineText(), "Monday  15 January 2024");
    EXPECT_EQ(holder.LocalDay, 15);
    EXPECT_EQ(holder.LocalMonth, 1);
    EXPECT_EQ(holder.LocalYear, 2024);
    // 51.5 is 51° 30' 0"; -0.1275 is 0.1275 × 60 = 7.65', so 7' and 0.65 × 60 = 39", west.
    EXPECT_EQ(holder.PlaceText(), "51\xC2\xB0"
                                  "30' 0\" N  0\xC2\xB0 7' 39\" W");
    // 0h UT on 15 January 2024 is Julian day 2460324.5; 23:30 on the 14th is 0.5/24 = 0.02083
    // earlier, 2460324.47917, printed with five decimals.
    EXPECT_EQ(holder.JulianText(), "Julian day: 2460324.47917");
}

TEST_F(SetupTest, SkyColours) {
    Tsetup& holder = Started(Places({London}));
    holder.DayColour = Rgb(200, 100, 0);
    holder.NightColour = Rgb(0, 64, 128);
    // At or below -5 the night colour is used, at or above 2 the day colour, and in between the
    // two are blended.
    EXPECT_EQ(holder.SkyColour(-5), holder.NightColour);
    EXPECT_EQ(holder.SkyColour(-30), holder.NightColour);
    EXPECT_EQ(holder.SkyColour(2), holder.DayColour);
    EXPECT_EQ(holder.SkyColour(45), holder.DayColour);
    // -1.5 lies 3.5 from both -5 and 2, so each part is the mean: (200+0)/2 = 100, (100+64)/2 =
    // 82, (0+128)/2 = 64.
    EXPECT_EQ(holder.SkyColour(-1.5), Rgb(100, 82, 64)); // half-way
}

TEST_F(SetupTest, LowerPanelHeight) {
    EXPECT_EQ(Tsetup::LowerPanelHeight(1920, 1080), 1080 - 930 - 55);
    EXPECT_EQ(Tsetup::LowerPanelHeight(1024, 768), 768 - 482 - 55);
    // 1025 gives the same height as 1024, so the width's share is cut by integer division before
    // it is subtracted.
    EXPECT_EQ(Tsetup::LowerPanelHeight(1025, 768), 768 - 482 - 55); // integer division
}

// ---------------------------------------------------------------- a first start on the shipped data

TEST_F(SetupTest, FirstStartWorksOnTheUsersCopyAndNeverWritesTheShippedData) {
    const std::string shipped = ShippedDataDir();
    const FolderSnapshot before = SnapshotOf(shipped);
    // The real shipped data folder is used, so the copy has to be done by FindDataDir before the
    // holder starts.
    FindDataDir(ProgramName, shipped);
    ASSERT_EQ(DataDir, Path("xdg-data/Qor/vantor/"));
    {
        Tsetup holder;
        holder.OnProblem = [this](const std::string& text) { messages.push_back(text); };
        holder.SetZoneFile(DataDir + ZoneFileName);
        holder.Start(DataDir + SettingsFileName);
        holder.SetClock(UtcTime(2024, 5, 1, 12));
        holder.LocationChanged();
        EXPECT_EQ(holder.LocationFrame->CurrentLabel, "London");
        EXPECT_GE(holder.LocationFrame->Locations.size(), 40u);
        EXPECT_NE(holder.SunTimesText(), "");
        // The holder lives in this block so it is gone before the files are checked; the added
        // place must raise the user copy's count by one over the shipped count.
        holder.LocationFrame->AddLocation();
    }
    EXPECT_EQ(SnapshotOf(shipped), before);
    EXPECT_EQ(IniReadString(DataDir + SettingsFileName, "default", "locations", ""),
              std::to_string(IniReadInteger(shipped + SettingsFileName, "default", "locations", 0) + 1));
    RegistryKey key;
    ASSERT_TRUE(key.OpenKey("software\\Qor\\vantor", false));
    EXPECT_EQ(key.ReadString("directory"), DataDir);
    EXPECT_TRUE(messages.empty());
}

// ---------------------------------------------------------------- vantor info --place

class InfoPlaceTest : public SettingsFixture {
protected:
    int Run(const std::vector<std::string>& args, std::string& out, std::string& err) {
        std::ostringstream o, e;
        // Status 0 is success; the bad-argument cases below expect 2 with text on the error
        // stream.
        const int status = RunInfoCommand(args, o, e);
        out = o.str();
        err = e.str();
        return status;
    }
};

TEST_F(InfoPlaceTest, APlaceOfTheSettingsListByNumberOrLabel) {
    std::string out, err;
    // --at gives the instant in UTC, so the date line and sun times are the same on every run.
    ASSERT_EQ(Run({"--place", "1", "--at", "2024-01-15T12:00Z", "--json"}, out, err), 0) << err;
    EXPECT_NE(out.find("\"label\": \"London\""), std::string::npos) << out;
    EXPECT_NE(out.find("\"offset_hours\": 0"), std::string::npos) << out;
    EXPECT_NE(out.find("\"date_line\": \"Monday  15 January 2024\""), std::string::npos) << out;
    EXPECT_NE(out.find("\"kiblah\": \"Kiblah: 119\xC2\xB0\""), std::string::npos) << out;
    EXPECT_NE(out.find("\"sun_times\": \"Sunrise: "), std::string::npos) << out;
    // In the JSON the place text's seconds quote is escaped, which shows up as a backslash before
    // the quote.
    EXPECT_NE(out.find("\\\" N"), std::string::npos)
        << out; // the seconds' quote is escaped in the place text
    // The first start made the user's data folder.
    EXPECT_TRUE(fs::exists(Path("xdg-data/Qor/vantor/vantor.ini")));

    std::string byLabel;
    // A label matches in any letter case, and the output must be identical to the output by
    // number.
    ASSERT_EQ(Run({"--place", "london", "--at", "2024-01-15T12:00Z", "--json"}, byLabel, err), 0) << err;
    EXPECT_EQ(byLabel, out);
}

// Reykjavik at midsummer: the sun rises before 3 and the engine's set is 24.0, just after local midnight.
TEST_F(InfoPlaceTest, ASetAtMidnightShowsAs2400) {
    std::string out, err;
    ASSERT_EQ(Run({"--place", "Reykjavik", "--at", "2026-06-21T15:00Z", "--json"}, out, err), 0) << err;
    // The engine's set of 24 is written as a number in the JSON and as "24:00" in the sun text.
    EXPECT_NE(out.find("\"set\": 24,"), std::string::npos) << out;
    EXPECT_NE(out.find("\"sun_times\": \"Sunrise: 2:5"), std::string::npos) << out;
    EXPECT_NE(out.find("   Sunset: 24:00\""), std::string::npos) << out;
}

TEST_F(InfoPlaceTest, LanguageAndBadPlaces) {
    std::string out, err;
    // --language loads the named file for this run only, so day, month and sunrise words come out
    // in German.
    ASSERT_EQ(Run({"--place", "1", "--at", "2024-01-15T12:00Z", "--language", "German.ini"}, out, err), 0)
        << err;
    EXPECT_NE(out.find("Montag  15 Januar 2024"), std::string::npos) << out;
    EXPECT_NE(out.find("Sonnenaufgang: "), std::string::npos) << out;

    // Bad arguments all give status 2 with an error text: place 0 (places count from 1), an
    // unknown label, --lat together with --place, and a language file that does not exist.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--place", "0"},
                                               {"--place", "Atlantis"},
                                               {"--place", "1", "--lat", "10"},
                                               {"--place", "1", "--language", "Klingon.ini"}}) {
        EXPECT_EQ(Run(args, out, err), 2) << args[1];
        EXPECT_FALSE(err.empty());
    }
}

} // namespace
