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

// 0 without the day of the year; 1 counted in universal time, 2 in local time, each 2 more when the day is
// shown as a whole number.
int ReadDayOfYearMode(const std::string& file) {
    if (!ReadOptionFlag(file, Option::ShowDayOfYear)) return 0;
    const int mode = ReadOptionFlag(file, Option::ShowDayAsGmt) ? 1 : 2;
    return ReadOptionFlag(file, Option::ShowDayAsWholeNumber) ? mode + 2 : mode;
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
    ShowJulian = ReadOptionFlag(s, Option::ShowJulian);
    ShowMecca = ReadOptionFlag(s, Option::ShowMecca);
    ShowSeaBed = ReadOptionFlag(s, Option::ShowSeaBed);
    ShowMoonShadow = ReadOptionFlag(s, Option::ShowMoonShadow);
}

void TsettingsRecord::LoadSettingsValues() {
    const std::string& s = SettingsFile;
    // 5. The screen-saver picture.
    const std::string saver = LowerCase(ReadOptionText(s, Option::SaverChoice));
    SaverChoice = 0;
    if (saver == "clock") SaverChoice = 1;
    if (saver == "stars") SaverChoice = 3;
    // 6. The display flags.
    ReadDisplayFlags();
    // 7. The calendar tables' version switch.
    Version6 = ReadOptionNumber(s, Option::Version) == 6;
    // 8. The day of the year in the title strip.
    DayOfYearMode = ReadDayOfYearMode(s);
    // 9. The clock's size.
    ClockRadius = IniReadColour(s, DefaultSection, Option::ClockRadius.Name);
    if (ClockRadius <= 0) {
        ClockRadius = Option::ClockRadius.DefaultNumber;
        WriteOption(s, Option::ClockRadius, std::to_string(ClockRadius));
    }
    // 10. The font of the views.
    FontName = IniReadString(s, DefaultSection, Option::Font.Name, "none");
    if (FontName == "none") {
        FontName = "Arial";
        WriteOption(s, Option::Font, FontName);
    }
    // 11. The star file of the screen saver.
    StarsFile = IniReadString(s, DefaultSection, Option::Stars.Name, "none");
    if (StarsFile != "none") StarsFile = ResolveDataName(StarsFile);
    if (StarsFile == "none" || !FileExistsNotNone(StarsFile)) StarsFile.clear();
    // 12. The quadrant.
    Quadrant = IniReadColour(s, DefaultSection, Option::Quadrant.Name);
    if (Quadrant <= 0) {
        Quadrant = Option::Quadrant.DefaultNumber;
        WriteOption(s, Option::Quadrant, std::to_string(Quadrant));
    }
    // 13. The sky colour.
    SkyBlue = IniReadColour(s, DefaultSection, Option::SkyBlue.Name);
    if (SkyBlue <= 0) {
        SkyBlue = Option::SkyBlue.DefaultNumber;
        WriteOption(s, Option::SkyBlue, std::to_string(SkyBlue));
    }
}

void TsettingsRecord::ReloadDisplayFlags() {
    ReadDisplayFlags();
    DayOfYearMode = ReadDayOfYearMode(SettingsFile);
}

void LoadGeneralValues(const std::string& settingsFile, TtimeZone* zones) {
    const std::string& s = settingsFile;
    if (zones != nullptr) zones->Use24Hour = ReadOptionFlag(s, Option::TwentyFourHourClock);
    AdvanceTime = ReadOptionFlag(s, Option::AdvanceTime);
    AdvanceYears = ReadOptionNumber(s, Option::AdvanceYear);
    AdvanceMonths = ReadOptionNumber(s, Option::AdvanceMonth);
    AdvanceDays = ReadOptionNumber(s, Option::AdvanceDay);
    AdvanceHours = ReadOptionNumber(s, Option::AdvanceHour);
    AdvanceMinutes = ReadOptionNumber(s, Option::AdvanceMinute);
    SunShadow = ReadOptionNumber(s, Option::SunShadow);
    BackgroundColour = ReadOptionColour(s, Option::BackgroundColour);
}
