// The settings file: its keys and defaults, the process-wide display values, the data folder and the
// start-up tasks that touch the registry stand-in.
#include "settings/Settings.h"

#include "foundation/Environment.h"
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
std::string DataDir;

namespace {

// The key of the registry stand-in that FindDataDir opens and RemoveStaleShortcuts uses.
std::unique_ptr<RegistryKey> dataDirKey;

bool IsAbsolute(const std::string& name) {
    return !name.empty() && name.front() == '/';
}

bool ReadFlag(const std::string& file, const char* key, bool defaultValue) {
    return IniReadBool(file, DefaultSection, key, defaultValue);
}

// The first file of the folder whose name ends in ".vcf" (any letter case), in name order; empty when
// there is none.
std::string FirstVcfFile(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<std::string> names;
    for (fs::directory_iterator it(folder.empty() ? "." : folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() > 4 && LowerCase(name.substr(name.size() - 4)) == ".vcf" &&
            it->is_regular_file(error))
            names.push_back(name);
    }
    if (names.empty()) return {};
    return folder + *std::min_element(names.begin(), names.end());
}

// Copies every file of the source tree that the target lacks; false when a folder or a file could not be
// made.
bool CopyMissingFiles(const std::string& source, const std::string& target) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!ForceFolders(target)) return false;
    for (fs::recursive_directory_iterator it(source, error), end; !error && it != end; it.increment(error)) {
        const fs::path relative = it->path().lexically_relative(source);
        const std::string destination = target + relative.string();
        if (it->is_directory(error)) {
            if (!ForceFolders(destination)) return false;
        } else if (it->is_regular_file(error) && !fs::exists(destination, error)) {
            if (!CopyFileAtomic(it->path().string(), destination)) return false;
        }
    }
    return !error;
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
    DayOfYearMode = 0;
    if (ReadFlag(s, "show day of year", false)) DayOfYearMode = ReadFlag(s, "show day as GMT", true) ? 1 : 2;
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
    DayOfYearMode = 0;
    if (ReadFlag(SettingsFile, "show day of year", false))
        DayOfYearMode = ReadFlag(SettingsFile, "show day as GMT", true) ? 1 : 2;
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

// ---------------------------------------------------------------- folders

void FindDataDir() {
    FindDataDir(ProgramName, ShippedDataDir());
}

void FindDataDir(const std::string& programName, const std::string& shippedFolder) {
    dataDirKey = std::make_unique<RegistryKey>();
    const bool open = dataDirKey->OpenKey("software\\Qor\\" + programName, true);
    const std::string recorded = open ? dataDirKey->ReadString("directory") : std::string();
    if (!recorded.empty() && FolderExists(recorded)) {
        DataDir = WithTrailingSlash(recorded);
        return;
    }
    // A recorded folder that is gone (deleted, or on a drive that is not there) is told once and replaced
    // as on a first start.
    static bool toldMissing = false;
    const bool missing = !recorded.empty();
    // First start: the user's own copy of the shipped data.
    const std::string shipped = WithTrailingSlash(shippedFolder);
    const std::string appData = GetSpecialFolder(26);
    const std::string userFolder = appData.empty() ? std::string() : appData + "Qor/" + programName + "/";
    if (userFolder.empty() || userFolder == shipped || !CopyMissingFiles(shipped, userFolder)) {
        DataDir = shipped;
    } else {
        if (open) dataDirKey->WriteString("directory", userFolder);
        DataDir = userFolder;
    }
    if (missing && !toldMissing)
        ShowAppMessage("The data folder " + recorded + " does not exist; the data folder now is " + DataDir);
    toldMissing = toldMissing || missing;
}

void ReleaseDataDirKey() {
    dataDirKey.reset();
}

std::string ResolveDataName(const std::string& name) {
    if (name.empty() || IsAbsolute(name)) return name;
    return DataDir + name;
}

void RemoveStaleShortcuts(const std::string& shortcutName) {
    RegistryKey* key = dataDirKey && dataDirKey->IsOpen() ? dataDirKey.get() : nullptr;
    if (key != nullptr && key->ReadString(shortcutName) == "checked") return;
    const std::string startup = GetSpecialFolder(7);
    if (!startup.empty()) {
        for (const std::string& name : {shortcutName, std::string(LegacyShortcutName)}) {
            const std::string shortcut = startup + name + ".desktop";
            if (FileExistsNotNone(shortcut)) DeleteFileReport(shortcut);
        }
    }
    if (key != nullptr) key->WriteString(shortcutName, "checked");
}
