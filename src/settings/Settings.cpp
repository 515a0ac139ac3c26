// The settings file: its keys and defaults and the process-wide display values (the data folder they live
// in is foundation/DataFolder.h).
#include "settings/Settings.h"

#include "foundation/FileHandles.h"
#include "foundation/FileIo.h"
#include "foundation/Utilities.h"
#include "places/TimeZone.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

std::string FontName;
bool Imperial = false;
bool Version6 = false;
bool AdvanceTime = false;
int AdvanceYears = 0;
int AdvanceMonths = 0;
int AdvanceDays = 0;
int AdvanceHours = 0;
int AdvanceMinutes = 0;
int SunShadow = 0;
Colour BackgroundColour = 0;

namespace {

bool ReadFlag(const std::string& file, const char* key, bool defaultValue) {
    return IniReadBool(file, DefaultSection, key, defaultValue);
}

// 0 without the day of the year; 1 counted in universal time, 2 in local time, each 2 more when the day is
// shown as a whole number.
int ReadDayOfYearMode(const std::string& file) {
    if (!ReadFlag(file, "show day of year", false)) return 0;
    const int mode = ReadFlag(file, "show day as GMT", true) ? 1 : 2;
    return ReadFlag(file, "show day as whole number", false) ? mode + 2 : mode;
}

// The first place list of the folder whose name ends in ".vcf" (any letter case), in name order; empty
// when there is none.
std::string FirstVcfFile(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<std::string> names;
    for (fs::directory_iterator it(folder.empty() ? "." : folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        // A ".vcf" file without a [default] section is no place list (a user's vCard): never used.
        if (name.size() > 4 && LowerCase(name.substr(name.size() - 4)) == ".vcf" &&
            it->is_regular_file(error) && IniEdit(it->path().string()).SectionExists(DefaultSection))
            names.push_back(name);
    }
    if (names.empty()) return {};
    return folder + *std::min_element(names.begin(), names.end());
}

} // namespace

// ---------------------------------------------------------------- the settings record

void TsettingsRecord::LoadSettings(const std::string& settingsFile) {
    LoadSettingsFiles(settingsFile);
    LoadSettingsValues();
}

void TsettingsRecord::LoadSettingsFiles(const std::string& settingsFile) {
    PanelScale = 4;
    SettingsFile = settingsFile;
    const std::string vcf = FirstVcfFile(FolderOf(settingsFile));
    LocationsFile = vcf.empty() ? settingsFile : vcf;
}

std::string TsettingsRecord::LocationsSource() const {
    if (LocationsFile != SettingsFile && IniReadInteger(LocationsFile, DefaultSection, "locations", 0) > 0)
        return LocationsFile;
    return SettingsFile;
}

void TsettingsRecord::ReadDisplayFlags() {
    const std::string& s = SettingsFile;
    ShowJulian = ReadFlag(s, "show julian", true);
    ShowMecca = ReadFlag(s, "show mecca", true);
    ShowSeaBed = ReadFlag(s, "show sea bed", true);
    ShowMoonShadow = ReadFlag(s, "show moon shadow", true);
    Imperial = ReadFlag(s, "imperial", false);
}

void TsettingsRecord::LoadSettingsValues() {
    const std::string& s = SettingsFile;
    // 5. The screen-saver picture.
    const std::string saver = LowerCase(IniReadString(s, DefaultSection, "saver choice", "sun"));
    SaverChoice = 0;
    if (saver == "clock") SaverChoice = 1;
    if (saver == "stars") SaverChoice = 3;
    // 6. The display flags.
    ReadDisplayFlags();
    // 7. The calendar tables' version switch.
    Version6 = IniReadInteger(s, DefaultSection, "version", 0) == 6;
    // 8. The day of the year in the title strip.
    DayOfYearMode = ReadDayOfYearMode(s);
    // 9. The clock's size.
    ClockRadius = IniReadColour(s, DefaultSection, "clock radius");
    if (ClockRadius <= 0) {
        ClockRadius = 72;
        IniWriteInteger(s, DefaultSection, "clock radius", ClockRadius);
    }
    // 10. The font of the views.
    FontName = IniReadString(s, DefaultSection, "font", "none");
    if (FontName == "none") {
        FontName = "Arial";
        IniWriteString(s, DefaultSection, "font", FontName);
    }
    // 11. The star file of the screen saver.
    StarsFile = IniReadString(s, DefaultSection, "stars", "none");
    if (StarsFile != "none") StarsFile = ResolveDataName(StarsFile);
    if (StarsFile == "none" || !FileExistsNotNone(StarsFile)) StarsFile.clear();
    // 12. The quadrant.
    Quadrant = IniReadColour(s, DefaultSection, "quadrant");
    if (Quadrant <= 0) {
        Quadrant = 0;
        IniWriteInteger(s, DefaultSection, "quadrant", Quadrant);
    }
    // 13. The sky colour.
    SkyBlue = IniReadColour(s, DefaultSection, "sky blue");
    if (SkyBlue <= 0) {
        SkyBlue = DefaultSkyBlue;
        IniWriteInteger(s, DefaultSection, "sky blue", SkyBlue);
    }
}

void TsettingsRecord::ReloadDisplayFlags() {
    ReadDisplayFlags();
    DayOfYearMode = ReadDayOfYearMode(SettingsFile);
}

std::string TsettingsRecord::ClockFaceFile() const {
    std::string name = IniReadString(SettingsFile, DefaultSection, "clock face", "none");
    if (name == "none") name = "clock.emf";
    name = ResolveDataName(name);
    if (!FileExistsNotNone(name)) name = DataDir + "clock.emf";
    return name;
}

void LoadGeneralValues(const std::string& settingsFile, TtimeZone* zones) {
    const std::string& s = settingsFile;
    if (zones != nullptr) zones->Use24Hour = ReadFlag(s, "24 hour clock", false);
    AdvanceTime = ReadFlag(s, "advance time", false);
    AdvanceYears = IniReadInteger(s, DefaultSection, "advance year", 0);
    AdvanceMonths = IniReadInteger(s, DefaultSection, "advance month", 0);
    AdvanceDays = IniReadInteger(s, DefaultSection, "advance day", 0);
    AdvanceHours = IniReadInteger(s, DefaultSection, "advance hour", 0);
    AdvanceMinutes = IniReadInteger(s, DefaultSection, "advance minute", 0);
    SunShadow = IniReadInteger(s, DefaultSection, "sun shadow", 20);
    BackgroundColour = IniReadColour(s, DefaultSection, "background colour");
    if (BackgroundColour == -1) BackgroundColour = DefaultBackgroundColour;
}
