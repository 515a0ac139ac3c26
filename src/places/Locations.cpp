// The location list's model: the user's named places, the current place, and every change written
// through to the locations file at once.
#include "places/Locations.h"

#include "astro/Calendar.h"
#include "foundation/IniStore.h"
#include "foundation/Messages.h"
#include "foundation/Utilities.h"
#include "language/Dictionary.h"
#include "language/Words.h"
#include "places/TimeZone.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// The section holding the place count, the current place and the location finder.
constexpr const char* Default = "default";

// A list longer than this is taken as a damaged count: no user keeps that many places.
constexpr int MaxLocations = 10000;

std::string SectionOf(int number) {
    return "location " + std::to_string(number);
}

bool OnTheEarth(double latitude, double longitude) {
    // NaN and infinite values fail this test along with anything past ±90 latitude or ±180
    // longitude.
    return std::isfinite(latitude) && std::isfinite(longitude) && std::fabs(latitude) <= 90 &&
           std::fabs(longitude) <= 180;
}

// A label as UTF-8 (the file's text may be Windows-1252), cut to at most count characters.
std::string LabelText(const std::string& raw, std::size_t count) {
    // Characters are counted at their start bytes, and the cut falls before the first start byte
    // past count. With npos as the count, no cut happens.
    const std::string text = LanguageTextToUtf8(raw);
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue; // inside a character
        if (++characters > count) return text.substr(0, i);
    }
    return text;
}

// Tells once per place of a file (and run) that its coordinates are off the earth; nothing is counted as
// told while there is no one to tell.
void ReportOffTheEarth(const ProblemSink& tell, const std::string& file, int number,
                       const std::string& label) {
    // The set is shared by all models for the whole process and is keyed by file and place number.
    // It returns before inserting when tell is empty, so a later call that has a sink still
    // reports.
    static std::set<std::string> reported;
    if (!tell || !reported.insert(file + "\n" + std::to_string(number)).second) return;
    tell(file + ": place \"" + label + "\" (" + SectionOf(number) +
         ") lies outside -90 to 90 degrees latitude or -180 to 180 longitude; it is skipped");
}

// A typed number with "." or "," as its decimal mark.
bool ParseTypedReal(const std::string& text, double& value) {
    // Unlike the dialog's fields, blanks are not trimmed and an empty text is not taken as 0.
    std::string dotted = text;
    std::replace(dotted.begin(), dotted.end(), ',', '.');
    return ParseReal(dotted, value) && std::isfinite(value);
}

// The size and modification time of a file, "" when it is not there.
std::string StampOf(const std::string& file) {
    struct stat info {};
    // The stamp joins inode, size and modification time in nanoseconds. A file replaced through a
    // rename then changes the stamp even when its size and time stay the same.
    if (::stat(file.c_str(), &info) != 0) return {};
    return std::to_string(info.st_ino) + ":" + std::to_string(info.st_size) + ":" +
           std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
}

// The lines of a place in the locations file.
void WritePlace(IniEdit& edit, int number, const Location& place) {
    const std::string section = SectionOf(number);
    edit.WriteInteger(section, "justify", place.Justify);
    edit.WriteBool(section, "selected", place.Selected);
    edit.WriteFloat(section, "long", place.Longitude);
    edit.WriteFloat(section, "lat", place.Latitude);
    edit.WriteString(section, "zone", place.Zone);
    // The label goes back to the file's text encoding, the reverse of LabelText on reading.
    edit.WriteString(section, "label", Utf8ToLanguageText(place.Label));
}

} // namespace

int DrawnJustify(int code) {
    // A code not among JustifyChoices is drawn as 0.
    for (const JustifyChoice& choice : JustifyChoices)
        if (choice.Code == code) return code;
    return 0;
}

Location* TstLocationModel::LocationOf(int number) {
    // Place numbers start at 1, and any number outside 1 to the list size gives null.
    if (number < 1 || static_cast<std::size_t>(number) > Locations.size()) return nullptr;
    return &Locations[static_cast<std::size_t>(number) - 1];
}

const Location* TstLocationModel::LocationOf(int number) const {
    return const_cast<TstLocationModel*>(this)->LocationOf(number);
}

void TstLocationModel::LoadLocations(const std::string& fileName) {
    // The chosen current place is written back, so a clamped or replaced "current" is corrected in
    // the file.
    SelectLocation(ReadLocations(fileName));
}

int TstLocationModel::ReadLocations(const std::string& fileName) {
    LocationsFile = fileName;
    Problems.clear();
    int current = 1;
    int count = 0;
    {
        const TmyIniFile file(fileName);
        const int stated = std::clamp(file.ReadInteger(Default, "locations", 0), 0, MaxLocations);
        // Only the place sections the file holds count: a damaged count would make later writes invent
        // thousands of empty sections.
        while (count < stated && file.SectionExists(SectionOf(count + 1))) ++count;
        if (count < stated)
            Problems.push_back(fileName + ": \"locations\" is " + std::to_string(stated) + " but only " +
                               std::to_string(count) + " place sections follow in order; " +
                               std::to_string(count) + " places are read");
        LocationFinder = file.ReadString(Default, "location finder", "");
        Locations.assign(static_cast<std::size_t>(count), Location{});
        for (int n = 1; n <= count; ++n) {
            const std::string section = SectionOf(n);
            Location& place = Locations[static_cast<std::size_t>(n) - 1];
            place.Label = LabelText(file.ReadString(section, "label", ""), MaxLocationLabel);
            place.Zone = file.ReadString(section, "zone", "").substr(0, MaxLocationZone);
            place.Longitude = file.ReadFloat(section, "long", 0);
            place.Latitude = file.ReadFloat(section, "lat", 0);
            place.Justify = file.ReadInteger(section, "justify", 0);
            // A missing "selected" key means selected, and any text other than "yes" means not
            // selected.
            place.Selected = file.ReadString(section, "selected", "yes") == "yes";
            // A place off the earth keeps its slot so the numbering matches the file. It is made
            // unusable and unselected, and its coordinates are set to 0.
            if (!OnTheEarth(place.Latitude, place.Longitude)) {
                ReportOffTheEarth(OnProblem, fileName, n, place.Label);
                place.Usable = false;
                place.Selected = false;
                place.Latitude = place.Longitude = 0;
            }
        }
        current = file.ReadInteger(Default, "current", 1);
    }
    // With 3 places, a "current" of 7 becomes 3 and a "current" of 0 becomes 1. An empty list is
    // left as it is.
    if (count > 0 && (current < 1 || current > count)) {
        Problems.push_back(fileName + ": \"current\" is " + std::to_string(current) + ", outside 1 to " +
                           std::to_string(count) + "; place " +
                           std::to_string(std::clamp(current, 1, count)) + " is current");
        current = std::clamp(current, 1, count);
    }
    if (OnProblem)
        for (const std::string& problem : Problems) OnProblem(problem);
    // A current place off the earth gives way to the first usable one.
    if (const Location* place = LocationOf(current); place != nullptr && !place->Usable) {
        for (std::size_t i = 0; i < Locations.size(); ++i)
            if (Locations[i].Usable) {
                current = static_cast<int>(i) + 1;
                break;
            }
    }
    // The stamp is taken after this model's own read, so FileChangedOnDisk reports only later
    // outside changes.
    RememberFileStamp();
    return current;
}

int TstLocationModel::PlaceNumberOf(const std::string& numberOrLabel) const {
    // At most 9 digits keep stoi within int. A text made only of digits is never matched as a
    // label, so a place labelled "12" can be reached by its number only.
    const bool digits = !numberOrLabel.empty() && numberOrLabel.size() <= 9 &&
                        numberOrLabel.find_first_not_of("0123456789") == std::string::npos;
    if (digits) {
        const int number = std::stoi(numberOrLabel);
        return number >= 1 && static_cast<std::size_t>(number) <= Locations.size() ? number : 0;
    }
    // Labels match case-blind, and the first match wins.
    for (std::size_t i = 0; i < Locations.size(); ++i)
        if (SameText(Locations[i].Label, numberOrLabel)) return static_cast<int>(i) + 1;
    return 0;
}

bool TstLocationModel::Save(IniEdit& edit) {
    if (edit.Save()) {
        writeFailed = false;
        RememberFileStamp();
        return true;
    }
    // Only the first failure in a run of failures is reported, and a successful save starts the
    // count again.
    if (!writeFailed && OnProblem)
        OnProblem("The list of places cannot be written: " + LocationsFile + " (the change is not kept)");
    writeFailed = true;
    return false;
}

void TstLocationModel::RememberFileStamp() {
    // Revision rises with every read and every successful save.
    ++Revision;
    fileStamp = StampOf(LocationsFile);
}

bool TstLocationModel::FileChangedOnDisk() const {
    return StampOf(LocationsFile) != fileStamp;
}

bool TstLocationModel::ReloadIfChanged() {
    if (LocationsFile.empty() || !FileChangedOnDisk()) return false;
    // ShowLocation is used rather than SelectLocation, so reloading writes nothing back to the
    // file.
    ShowLocation(ReadLocations(LocationsFile));
    return true;
}

bool TstLocationModel::SelectLocation(int number) {
    IniEdit edit(LocationsFile);
    edit.WriteInteger(Default, "current", number);
    const bool saved = Save(edit);
    // The place is shown even when saving "current" failed, and the result tells whether it was
    // kept.
    ShowLocation(number);
    return saved;
}

void TstLocationModel::ShowLocation(int number) {
    CurrentNumber = number;
    CurrentSection = SectionOf(number);
    // The coordinates, label, justification and zone come from the file, not from the Locations
    // list.
    Latitude = IniReadReal(LocationsFile, CurrentSection, "lat");
    Longitude = IniReadReal(LocationsFile, CurrentSection, "long");
    // The label as written: "//" and "none" are a label's own text.
    std::string raw;
    CurrentLabel = IniReadRawString(LocationsFile, CurrentSection, "label", raw)
                       ? LabelText(raw, std::string::npos)
                       : std::string();
    if (!OnTheEarth(Latitude, Longitude)) {
        ReportOffTheEarth(OnProblem, LocationsFile, number, CurrentLabel);
        Latitude = Longitude = 0;
    }
    SetObserver(0, 0, Longitude, Latitude);
    CurrentJustify = IniReadInteger(LocationsFile, CurrentSection, "justify", 0);
    if (ZoneTable != nullptr)
        ZoneTable->SelectZone(IniReadString(LocationsFile, CurrentSection, "zone", "UNK"));
    if (OnLocationChange) OnLocationChange(*this);
}

bool TstLocationModel::SetSelected(int number, bool selected) {
    Location* place = LocationOf(number);
    if (place == nullptr) return false;
    IniEdit edit(LocationsFile);
    edit.WriteBool(SectionOf(number), "selected", selected);
    // The list entry changes only after the file is saved. The other setters follow the same
    // order, so memory never gets ahead of the file.
    if (!Save(edit)) return false;
    place->Selected = selected;
    return true;
}

bool TstLocationModel::SetSelections(const std::vector<bool>& selected) {
    const std::size_t count = std::min(selected.size(), Locations.size());
    IniEdit edit(LocationsFile);
    for (std::size_t i = 0; i < count; ++i)
        if (Locations[i].Usable || !selected[i])
            edit.WriteBool(SectionOf(static_cast<int>(i) + 1), "selected", selected[i]);
    if (!Save(edit)) return false;
    for (std::size_t i = 0; i < count; ++i)
        if (Locations[i].Usable || !selected[i]) Locations[i].Selected = selected[i];
    return true;
}

bool TstLocationModel::SelectAll(bool selected) {
    return SetSelections(std::vector<bool>(Locations.size(), selected));
}

bool TstLocationModel::SetCurrentLabel(const std::string& text) {
    if (TrimBlanks(text).empty()) return false;
    IniEdit edit(LocationsFile);
    edit.WriteString(CurrentSection, "label", Utf8ToLanguageText(text));
    if (!Save(edit)) return false;
    // The list entry is cut to MaxLocationLabel, while CurrentLabel keeps the full text.
    if (Location* place = LocationOf(CurrentNumber)) place->Label = LabelText(text, MaxLocationLabel);
    CurrentLabel = text;
    return true;
}

std::string TstLocationModel::CoordinateProblem(const std::string& text, bool longitude) {
    double value = 0;
    if (!ParseTypedReal(text, value)) return "not a number";
    const double limit = longitude ? 180 : 90;
    // Both ends are allowed, so -180 and 90 are accepted.
    if (std::fabs(value) > limit) return longitude ? "from -180 to 180" : "from -90 to 90";
    return {};
}

void TstLocationModel::AfterCoordinateEdit() {
    // The observer is updated before the list entry takes the new coordinates and before listeners
    // hear of the change.
    SetObserver(0, 0, Longitude, Latitude);
    StoreCurrentEdits();
    if (OnLocationChange) OnLocationChange(*this);
}

bool TstLocationModel::SetLongitudeText(const std::string& text) {
    double value = 0;
    // The text is parsed again here, because CoordinateProblem only gives the reason.
    if (!CoordinateProblem(text, true).empty() || !ParseTypedReal(text, value)) return false;
    return SetLongitude(value);
}

bool TstLocationModel::SetLatitudeText(const std::string& text) {
    double value = 0;
    if (!CoordinateProblem(text, false).empty() || !ParseTypedReal(text, value)) return false;
    return SetLatitude(value);
}

bool TstLocationModel::SetLongitude(double degrees) {
    if (!std::isfinite(degrees) || std::fabs(degrees) > 180) return false;
    IniEdit edit(LocationsFile);
    edit.WriteFloat(CurrentSection, "long", degrees);
    if (!Save(edit)) return false;
    Longitude = degrees;
    AfterCoordinateEdit();
    return true;
}

bool TstLocationModel::SetLatitude(double degrees) {
    if (!std::isfinite(degrees) || std::fabs(degrees) > 90) return false;
    IniEdit edit(LocationsFile);
    edit.WriteFloat(CurrentSection, "lat", degrees);
    if (!Save(edit)) return false;
    Latitude = degrees;
    AfterCoordinateEdit();
    return true;
}

bool TstLocationModel::SetZone(const std::string& key) {
    if (ZoneTable == nullptr) return false;
    const std::string before = ZoneTable->CurrentKey;
    // SelectZone settles on a key, and that key is what gets written. If the save fails, the
    // previous zone is selected again.
    ZoneTable->SelectZone(key);
    IniEdit edit(LocationsFile);
    edit.WriteString(CurrentSection, "zone", ZoneTable->CurrentKey);
    if (!Save(edit)) {
        ZoneTable->SelectZone(before);
        return false;
    }
    StoreCurrentEdits();
    if (OnLocationChange) OnLocationChange(*this);
    return true;
}

bool TstLocationModel::SetJustify(int code) {
    IniEdit edit(LocationsFile);
    // The code is stored unchecked, and DrawnJustify maps unknown codes to 0 when drawn.
    edit.WriteInteger(CurrentSection, "justify", code);
    if (!Save(edit)) return false;
    CurrentJustify = code;
    StoreCurrentEdits();
    return true;
}

int TstLocationModel::AddLocation() {
    Location place;
    place.Zone = "UNK";
    place.Label = Translate(Word::NewPlace);
    place.Selected = true;
    return AddPlace(place);
}

int TstLocationModel::AddPlace(const Location& added) {
    // The new place gets the next number. The count, its lines and "current" all go out in one
    // save. On failure 0 is returned and the list is unchanged. Usable is set without checking the
    // coordinates.
    const int n = static_cast<int>(Locations.size()) + 1;
    Location place = added;
    place.Label = LabelText(place.Label, MaxLocationLabel);
    place.Zone = place.Zone.substr(0, MaxLocationZone);
    place.Usable = true;
    IniEdit edit(LocationsFile);
    edit.WriteInteger(Default, "locations", n);
    WritePlace(edit, n, place);
    edit.WriteInteger(Default, "current", n);
    if (!Save(edit)) return 0;
    Locations.push_back(place);
    ShowLocation(n);
    return n;
}

bool TstLocationModel::EditPlace(int number, const Location& edited) {
    if (LocationOf(number) == nullptr) return false;
    Location place = edited;
    place.Label = LabelText(place.Label, MaxLocationLabel);
    place.Zone = place.Zone.substr(0, MaxLocationZone);
    place.Usable = OnTheEarth(place.Latitude, place.Longitude);
    // A place off the earth or with a blank label is refused before anything is written.
    if (!place.Usable || TrimBlanks(place.Label).empty()) return false;
    IniEdit edit(LocationsFile);
    WritePlace(edit, number, place);
    if (!Save(edit)) return false;
    *LocationOf(number) = place;
    if (number == CurrentNumber) ShowLocation(number);
    return true;
}

bool TstLocationModel::DeleteLocation() {
    return DeletePlace(CurrentNumber);
}

bool TstLocationModel::DeletePlace(int c) {
    const int m = static_cast<int>(Locations.size());
    // The last remaining place cannot be deleted.
    if (m <= 1 || c < 1 || c > m) return false;
    IniEdit edit(LocationsFile);
    // Later sections move down one slot. With 4 places and c = 2, section 3 becomes 2, section 4
    // becomes 3, and section 4 is removed.
    for (int n = c; n <= m - 1; ++n) edit.CopySection(SectionOf(n + 1), SectionOf(n));
    edit.DeleteSection(SectionOf(m));
    edit.WriteInteger(Default, "locations", m - 1);
    int current = CurrentNumber;
    // Deleting the current place makes the one before it current, or the new first place when c is
    // 1. A current place after c moves down by one.
    if (current == c)
        current = c > 1 ? c - 1 : 1;
    else if (current > c)
        --current;
    edit.WriteInteger(Default, "current", current);
    if (!Save(edit)) return false;
    Locations.erase(Locations.begin() + (c - 1));
    ShowLocation(current);
    return true;
}

void TstLocationModel::SetListsReady() {
    ListsReady = true;
}

void TstLocationModel::StoreCurrentEdits() {
    // Nothing is copied until the lists are ready. After that, the model's current justification,
    // zone and coordinates go into the current place's entry.
    if (!ListsReady) return;
    Location* place = LocationOf(CurrentNumber);
    if (place == nullptr) return;
    place->Justify = CurrentJustify;
    if (ZoneTable != nullptr) place->Zone = ZoneTable->CurrentKey.substr(0, MaxLocationZone);
    place->Latitude = Latitude;
    place->Longitude = Longitude;
}
