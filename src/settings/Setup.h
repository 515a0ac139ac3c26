// The settings holder's model: the clock cycle that moves the zone table and the engine to each instant,
// the rise and set times of the current place, and the information texts the views show.
#pragma once

#include "astro/Calendar.h"
#include "astro/Sky.h"
#include "foundation/Messages.h"
#include "foundation/Utilities.h"
#include "settings/Settings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TtimeZone;
class TstLocationModel;

// The hub between the clock, the engine and the views. The tabbed settings dialog is a widget built on
// this model later; here the option frames are represented by their models: the location list
// (TstLocationModel), the language (the dictionary) and the general options' values (LoadGeneralValues).
// The zone editor, the print-book viewer and the general options' controls are not built yet.
class Tsetup : public TsettingsRecord {
public:
    using Event = std::function<void()>;

    Tsetup();
    ~Tsetup();
    Tsetup(const Tsetup&) = delete;
    Tsetup& operator=(const Tsetup&) = delete;

    Colour DayColour = 0; // the palette's selection colour, taken at start
    Colour NightColour = Colours::NightBlue;
    double SunRise = 0, SunSet = 0, MoonRise = 0, MoonSet = 0; // local civil hours; equal means none
    double KiblahCache = -1; // direction of Mecca in degrees, -1 when not yet computed
    int TabIndex = 0;
    int PanelMode = 0;
    bool PrintBookTab = false;
    Event OnLanguageChange;
    std::unique_ptr<TtimeZone> Zones;
    std::unique_ptr<TstLocationModel> LocationFrame;
    std::string MakerLine; // placed by the main window, shown by the title strip
    double LocalHours = 0; // the current place's local clock time in hours
    std::uint16_t LocalDay = 0, LocalMonth = 0, LocalYear = 0; // local date of the last date line
    double SunAltitude = 0, SunAzimuth = 0, MoonAltitude = 0, MoonAzimuth = 0; // degrees
    // The tick's own sun and moon, kept from ComputePositions so that no later computation (a rise and
    // set search) changes what the views show: diameters and parallax in radians, illumination in per
    // cent, and the moon's geocentric altitude and azimuth (degrees).
    double SunDiameter = 0, MoonDiameter = 0, MoonParallax = 0, MoonIllumination = 0;
    bool MoonWaxing = false;
    double MoonGeoAltitude = 0, MoonGeoAzimuth = 0;
    Event ClockTimer; // stops the main window's clock timer
    // Told the holder's problems and those of the tables it loads: a clock step that failed ("Error: " +
    // step), a rule or location file read in part, a write of the location list that failed. The window
    // shows them in a message box, a command on standard error. Set before SetZoneFile.
    ProblemSink OnProblem;

    // The rule file: creates Zones with it. Called before Start.
    void SetZoneFile(const std::string& fileName);
    // Loads the settings, the language, the locations and the general values, in that order.
    void Start(const std::string& settingsFile);
    // The reads of Start without its writes, for commands that only read the user's files: the settings
    // files, the language, the location list (with no place selected: LocationFrame->ShowLocation chooses
    // one) and the general values. The values Start fills in and writes back when missing are left alone.
    void Open(const std::string& settingsFile);
    // One clock tick: the universal time moved on by the clock advance, given to the zone table, then
    // ComputePositions.
    void SetClock(SYSTEMTIME universal);
    // The sun's and the moon's altitude and azimuth for the current place and Zones' universal time; each
    // step reports its own failure and the next still runs. Computed with the engine's pure front: the
    // thread's AstroState is not touched.
    void ComputePositions();
    // The current place changed: positions, the Kiblah cleared, the sun's and the moon's rise and set.
    void LocationChanged();
    // The chosen tab (0 general, 1 zone editor, 2 locations, 3 language, 4 print book).
    void ShowTab(int index);
    void ShowPrintBookTab(bool flag);
    // Stops the clock timer and tells "Error: " + step to OnProblem.
    void ReportError(const std::string& step);

    // The information texts of the title strip.
    std::string PlaceText() const;
    std::string DateLineText();
    std::string JulianText() const;
    std::string KiblahText();
    std::string SunTimesText() const;
    std::string MoonTimesText() const;

    // Helpers for the views.
    Colour SkyColour(double sunAltitudeDegrees) const;
    // Screen height - (screen width - 60) div 2 - 55, in pixels, of the given screen size.
    static int LowerPanelHeight(int screenWidth, int screenHeight);

private:
    // The place and the instant of the last clock cycle whose "set location" and "set date" steps succeeded:
    // a failing step keeps the one before.
    SkyObserver observer;
    SkyInstant instant{1990, 1, 1, 0};
    // Runs one step of the clock cycle; a failure (an exception, or a result that is not a finite number)
    // is reported by the step's name. True when the step succeeded.
    bool Guarded(const char* step, const std::function<void()>& work);
    // The problem to OnProblem, when it is set.
    void Tell(const std::string& message) const;
};

// The usual rule file and settings file names in DataDir.
inline constexpr const char* ZoneFileName = "timezone.ini";
inline constexpr const char* SettingsFileName = "vantor.ini";
