// The settings file: its keys and defaults and the process-wide display values (the data folder they live
// in is foundation/DataFolder.h).
#pragma once

#include "foundation/DataFolder.h"
#include "foundation/IniStore.h"
#include "settings/OptionKeys.h"

#include <string>

class TtimeZone;

// ---------------------------------------------------------------- process-wide values

// Each is zero or empty before the settings are loaded.
extern std::string FontName; // font of all views and of the location map
extern bool Version6;        // Option::Version is 6 (read by the calendar tables)
extern bool AdvanceTime;     // show the sky at an offset from the computer's clock
// The offset in years, months, days, hours and minutes, applied by the settings holder's SetClock.
extern int AdvanceYears, AdvanceMonths, AdvanceDays, AdvanceHours, AdvanceMinutes;
extern int SunShadow;           // strength of the night shadow on the world map (a slider position)
extern Colour BackgroundColour; // background of the views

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
    int DayOfYearMode = 0; // 0 not shown, 1 counted in universal time, 2 in local time; 3, 4 as whole days
    double PanelScale = 4; // size factor of the sun and moon panel

    // All the reads of a start, in order: LoadSettingsFiles, then the language, the locations and the
    // general values (LoadGeneralValues), then LoadSettingsValues.
    void LoadSettings(const std::string& settingsFile);
    // Steps 1 and 2: PanelScale, SettingsFile and LocationsFile (the first "*.vcf" with a [default] section
    // of the settings file's folder, else the settings file itself).
    void LoadSettingsFiles(const std::string& settingsFile);
    // The file the location list loads from: the ".vcf" file when it was chosen and its "locations" is
    // above 0, else the settings file.
    std::string LocationsSource() const;
    // Steps 5 to 13: saver choice, the display flags, version, day-of-year mode, clock radius, font,
    // stars, quadrant and sky blue; clock radius, font, quadrant and sky blue are written back when they
    // are replaced by their defaults.
    void LoadSettingsValues();
    // Reads again the flags the general options write: the four display flags and the day-of-year mode.
    void ReloadDisplayFlags();

private:
    void ReadDisplayFlags();
};

// The values the general options hold and the views read, read from the settings file as the general
// options load them: Option::TwentyFourHourClock into the zone table's Use24Hour (when a table is given),
// Option::AdvanceTime and the five advance values, Option::SunShadow and Option::BackgroundColour. Nothing
// is written.
void LoadGeneralValues(const std::string& settingsFile, TtimeZone* zones);
