// The location list's model: the user's named places, the current place, and every change written
// through to the locations file at once.
#include "places/Locations.h"

#include "astro/Calendar.h"
#include "foundation/IniStore.h"
#include "foundation/Utilities.h"
#include "language/Dictionary.h"
#include "language/Words.h"
#include "places/TimeZone.h"

#include "foundation/Environment.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

constexpr const char* Default = "default";

// A list longer than this is taken as a damaged count: no user keeps that many places.
constexpr int MaxLocations = 10000;

std::string SectionOf(int number) {
    return "location " + std::to_string(number);
}

bool OnTheEarth(double latitude, double longitude) {
    return std::isfinite(latitude) && std::isfinite(longitude) && std::fabs(latitude) <= 90 &&
           std::fabs(longitude) <= 180;
}

// A label as UTF-8 (the file's text may be Windows-1252), cut to at most count characters.
std::string LabelText(const std::string& raw, std::size_t count) {
    const std::string text = LanguageTextToUtf8(raw);
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue; // inside a character
        if (++characters > count) return text.substr(0, i);
    }
    return text;
}

// Tells once per place of a file that its coordinates are off the earth.
void ReportOffTheEarth(const std::string& file, int number, const std::string& label) {
    static std::set<std::string> reported;
    if (!reported.insert(file + "\n" + std::to_string(number)).second) return;
    ShowAppMessage(file + ": place \"" + label + "\" (" + SectionOf(number) +
                   ") lies outside -90 to 90 degrees latitude or -180 to 180 longitude; it is skipped");
}

} // namespace

Location* TstLocationModel::LocationOf(int number) {
    if (number < 1 || static_cast<std::size_t>(number) > Locations.size()) return nullptr;
    return &Locations[static_cast<std::size_t>(number) - 1];
}

void TstLocationModel::LoadLocations(const std::string& fileName) {
    SelectLocation(ReadLocations(fileName));
}

int TstLocationModel::ReadLocations(const std::string& fileName) {
    LocationsFile = fileName;
    int current = 1;
    {
        const TmyIniFile file(fileName);
        const int count = std::clamp(file.ReadInteger(Default, "locations", 0), 0, MaxLocations);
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
            place.Selected = file.ReadString(section, "selected", "yes") == "yes";
            if (!OnTheEarth(place.Latitude, place.Longitude)) {
                ReportOffTheEarth(fileName, n, place.Label);
                place.Usable = false;
                place.Selected = false;
                place.Latitude = place.Longitude = 0;
            }
        }
        current = file.ReadInteger(Default, "current", 1);
    }
    // A current place off the earth gives way to the first usable one.
    if (const Location* place = LocationOf(current); place != nullptr && !place->Usable) {
        for (std::size_t i = 0; i < Locations.size(); ++i)
            if (Locations[i].Usable) {
                current = static_cast<int>(i) + 1;
                break;
            }
    }
    return current;
}

int TstLocationModel::PlaceNumberOf(const std::string& numberOrLabel) const {
    const bool digits = !numberOrLabel.empty() && numberOrLabel.size() <= 9 &&
                        numberOrLabel.find_first_not_of("0123456789") == std::string::npos;
    if (digits) {
        const int number = std::stoi(numberOrLabel);
        return number >= 1 && static_cast<std::size_t>(number) <= Locations.size() ? number : 0;
    }
    for (std::size_t i = 0; i < Locations.size(); ++i)
        if (SameText(Locations[i].Label, numberOrLabel)) return static_cast<int>(i) + 1;
    return 0;
}

void TstLocationModel::SelectLocation(int number) {
    IniWriteInteger(LocationsFile, Default, "current", number);
    ShowLocation(number);
}

void TstLocationModel::ShowLocation(int number) {
    CurrentNumber = number;
    CurrentSection = SectionOf(number);
    Latitude = IniReadReal(LocationsFile, CurrentSection, "lat");
    Longitude = IniReadReal(LocationsFile, CurrentSection, "long");
    CurrentLabel = LanguageTextToUtf8(IniReadString(LocationsFile, CurrentSection, "label", ""));
    if (!OnTheEarth(Latitude, Longitude)) {
        ReportOffTheEarth(LocationsFile, number, CurrentLabel);
        Latitude = Longitude = 0;
    }
    SetObserver(0, 0, Longitude, Latitude);
    CurrentJustify = IniReadInteger(LocationsFile, CurrentSection, "justify", 0);
    if (ZoneTable != nullptr)
        ZoneTable->SelectZone(IniReadString(LocationsFile, CurrentSection, "zone", "UNK"));
    if (OnLocationChange) OnLocationChange(*this);
}

void TstLocationModel::SetSelected(int number, bool selected) {
    Location* place = LocationOf(number);
    if (place == nullptr) return;
    place->Selected = selected;
    IniWriteBool(LocationsFile, SectionOf(number), "selected", selected);
}

void TstLocationModel::SelectAll(bool selected) {
    for (int n = 1; static_cast<std::size_t>(n) <= Locations.size(); ++n) SetSelected(n, selected);
}

void TstLocationModel::SetCurrentLabel(const std::string& text) {
    if (Location* place = LocationOf(CurrentNumber)) place->Label = text.substr(0, MaxLocationLabel);
    CurrentLabel = text;
    IniWriteString(LocationsFile, CurrentSection, "label", text);
}

bool TstLocationModel::SetLongitudeText(const std::string& text) {
    double value = 0;
    if (!ParseReal(text, value) || value < -180 || value > 180) return false;
    IniWriteFloat(LocationsFile, CurrentSection, "long", value);
    Longitude = value;
    StoreCurrentEdits();
    return true;
}

bool TstLocationModel::SetLatitudeText(const std::string& text) {
    double value = 0;
    if (!ParseReal(text, value) || value < -90 || value > 90) return false;
    IniWriteFloat(LocationsFile, CurrentSection, "lat", value);
    Latitude = value;
    StoreCurrentEdits();
    return true;
}

void TstLocationModel::SetLongitude(double degrees) {
    Longitude = degrees;
    IniWriteFloat(LocationsFile, CurrentSection, "long", degrees);
}

void TstLocationModel::SetLatitude(double degrees) {
    Latitude = degrees;
    IniWriteFloat(LocationsFile, CurrentSection, "lat", degrees);
}

void TstLocationModel::SetZone(const std::string& key) {
    if (ZoneTable == nullptr) return;
    ZoneTable->SelectZone(key);
    IniWriteString(LocationsFile, CurrentSection, "zone", ZoneTable->CurrentKey);
    StoreCurrentEdits();
}

void TstLocationModel::SetJustify(int code) {
    CurrentJustify = code;
    IniWriteInteger(LocationsFile, CurrentSection, "justify", code);
    StoreCurrentEdits();
}

int TstLocationModel::AddLocation() {
    const int n = static_cast<int>(Locations.size()) + 1;
    const std::string label = Translate(Word::NewPlace);
    const std::string section = SectionOf(n);
    IniWriteInteger(LocationsFile, Default, "locations", n);
    IniWriteInteger(LocationsFile, section, "justify", 0);
    IniWriteString(LocationsFile, section, "selected", "yes");
    IniWriteFloat(LocationsFile, section, "long", 0);
    IniWriteFloat(LocationsFile, section, "lat", 0);
    IniWriteString(LocationsFile, section, "zone", "UNK");
    IniWriteString(LocationsFile, section, "label", label);
    Location place;
    place.Zone = "UNK";
    place.Label = label.substr(0, MaxLocationLabel);
    place.Selected = true;
    Locations.push_back(place);
    SelectLocation(n);
    return n;
}

void TstLocationModel::DeleteLocation() {
    const int m = static_cast<int>(Locations.size());
    const int c = CurrentNumber;
    if (m <= 1 || c < 1 || c > m) return;
    for (int n = c; n <= m - 1; ++n) {
        IniCopySection(LocationsFile, SectionOf(n + 1), LocationsFile, SectionOf(n));
        Locations[static_cast<std::size_t>(n) - 1] = Locations[static_cast<std::size_t>(n)];
    }
    Locations.resize(static_cast<std::size_t>(m) - 1);
    IniDeleteKey(LocationsFile, SectionOf(m), "");
    IniWriteInteger(LocationsFile, Default, "locations", m - 1);
    SelectLocation(c > 1 ? c - 1 : 1);
}

void TstLocationModel::SetListsReady() {
    ListsReady = true;
}

void TstLocationModel::StoreCurrentEdits() {
    if (!ListsReady) return;
    Location* place = LocationOf(CurrentNumber);
    if (place == nullptr) return;
    place->Justify = CurrentJustify;
    if (ZoneTable != nullptr) place->Zone = ZoneTable->CurrentKey.substr(0, MaxLocationZone);
    place->Latitude = Latitude;
    place->Longitude = Longitude;
}
