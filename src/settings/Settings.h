// The settings file: its keys and defaults, the process-wide display values, the data folder and the
// start-up tasks that touch the registry stand-in.
#pragma once

#include "foundation/IniStore.h"

#include <string>

class TtimeZone;

// ---------------------------------------------------------------- process-wide values

// Each is zero or empty before the settings are loaded.
extern std::string FontName; // font of all views and of the location map
extern bool Imperial;        // kept for the main window
extern bool Version6;        // "version" is 6 (read by the calendar tables)
extern bool AdvanceTime;     // show the sky at an offset from the computer's clock
extern int AdvanceYears;     // the offset, applied by the settings holder's SetClock
extern int AdvanceMonths;
extern int AdvanceDays;
extern int AdvanceHours;
extern int AdvanceMinutes;
extern int SunShadow;           // strength of the night shadow on the world map (a slider position)
extern Colour BackgroundColour; // background of the views
extern std::string DataDir;     // the user's data folder, ending in "/"

// The settings key names of the section "default".
inline constexpr const char* DefaultSection = "default";

// The background colour when the settings hold none.
inline constexpr Colour DefaultBackgroundColour = Colours::Black;
// The sky colour when the settings hold none.
inline constexpr Colour DefaultSkyBlue = Colours::SkyBlue;

// ---------------------------------------------------------------- the settings record

// The settings holder's fields that carry settings, and the reads that fill them. The settings holder
// (Tsetup) is built on this record; its Start runs the reads in the order LoadSettings runs them, with the
// option frames loaded in between.
class TsettingsRecord {
public:
    std::string TimeZoneFile;
    std::string SettingsFile;
    std::string LocationsFile;
    int SaverChoice = 0; // 0 sun, 1 clock, 3 stars
    std::string StarsFile;
    int Quadrant = 0;
    Colour SkyBlue = 0;
    int ClockRadius = 0;
    bool ShowJulian = false;
    bool ShowMecca = false;
    bool ShowSeaBed = false;
    bool ShowMoonShadow = false;
    int DayOfYearMode = 0; // 0 not shown, 1 counted in universal time, 2 counted in local time
    double PanelScale = 4; // size factor of the sun and moon panel

    // All the reads of a start, in order: LoadSettingsFiles, then the language, the locations and the
    // general values (LoadGeneralValues), then LoadSettingsValues.
    void LoadSettings(const std::string& settingsFile);
    // Steps 1 and 2: PanelScale, SettingsFile and LocationsFile (the first "*.vcf" of the settings
    // file's folder, else the settings file itself).
    void LoadSettingsFiles(const std::string& settingsFile);
    // The file the location list loads from: the ".vcf" file when it was chosen and its "locations" is
    // above 0, else the settings file.
    std::string LocationsSource() const;
    // Steps 5 to 13: saver choice, the display flags, version, day-of-year mode, clock radius, font,
    // stars, quadrant and sky blue; clock radius, font, quadrant and sky blue are written back when they
    // are replaced by their defaults.
    void LoadSettingsValues();
    // Reads again the flags the general options write: the four display flags, "imperial" and the
    // day-of-year mode.
    void ReloadDisplayFlags();
    // Full name of the clock face picture: "clock face" ("none" gives "clock.emf"), relative names taken
    // from DataDir; DataDir + "clock.emf" when that file does not exist.
    std::string ClockFaceFile() const;

private:
    void ReadDisplayFlags();
};

// The values the general options hold and the views read, read from the settings file as the general
// options load them: "24 hour clock" into the zone table's Use24Hour (when a table is given), "advance
// time" and the five advance values, "sun shadow", and "background colour" (DefaultBackgroundColour when
// missing). Nothing is written.
void LoadGeneralValues(const std::string& settingsFile, TtimeZone* zones);

// ---------------------------------------------------------------- folders

// The program's name in the registry stand-in and in the data folder's path.
inline constexpr const char* ProgramName = "vantor";

// Finds DataDir through the registry stand-in's key "software\Qor\" + program name, value "directory".
// On a first start (no "directory" recorded) the user's folder $XDG_DATA_HOME/Qor/<program>/ is created,
// the shipped data (ShippedDataDir) is copied into it without replacing files already there, and it is
// recorded as "directory". When that folder cannot be made, DataDir is the shipped folder (read only) and
// nothing is recorded. The key stays open for RemoveStaleShortcuts until ReleaseDataDirKey.
void FindDataDir();
void FindDataDir(const std::string& programName, const std::string& shippedFolder);
// Closes the key FindDataDir opened (at program end).
void ReleaseDataDirKey();

// A name that is not empty and not absolute (does not start with "/") gets DataDir in front; any other
// name is returned unchanged.
std::string ResolveDataName(const std::string& name);

// Once per user: deletes the start-up shortcut name + ".desktop" and the legacy companion's shortcut from
// the start-up folder (~/.config/autostart/), then records name = "checked" in the key of FindDataDir.
void RemoveStaleShortcuts(const std::string& shortcutName);
// The legacy companion program's start-up shortcut, removed with the program's own.
inline constexpr const char* LegacyShortcutName = "vantor-tray";
