// The "vantor places", "vantor find-place" and "vantor angle" commands.
#include "app/cli/PlacesCommand.h"

#include "app/cli/CommandLine.h"
#include "app/cli/PlaceOptions.h"
#include "foundation/DataFolder.h"
#include "foundation/IniStore.h"
#include "foundation/Json.h"
#include "foundation/Utilities.h"
#include "language/Dictionary.h"
#include "places/DegMinSec.h"
#include "places/Locations.h"
#include "places/PlaceFinder.h"
#include "places/TimeZone.h"
#include "settings/Settings.h"
#include "settings/Setup.h"
#include "views/PlaceZone.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace {

// The user's list of places with its zone table, read without writing anything.
struct PlaceList {
    // Owned here so that list.ZoneTable, which points into it, stays valid while the PlaceList
    // lives. Because zones is declared first, the list is destroyed before the table it points to.
    std::unique_ptr<TtimeZone> zones;
    TstLocationModel list;
};

// The settings are read first to learn the list's file. The zone table is built and given the
// general values before the list reads its places. ShowLocation only shows the current place, so
// nothing is written.
void OpenPlaceList(PlaceList& p) {
    FindCommandDataDir();
    const std::string settingsFile = DataDir + SettingsFileName;
    TsettingsRecord record;
    record.LoadSettingsFiles(settingsFile);
    p.zones = std::make_unique<TtimeZone>(DataDir + ZoneFileName, ShowAppMessage);
    LoadGeneralValues(settingsFile, p.zones.get());
    p.list.ZoneTable = p.zones.get();
    p.list.OnProblem = ShowAppMessage;
    const int current = p.list.ReadLocations(record.LocationsSource());
    p.list.ShowLocation(current); // no write: the current place as the file names it
    p.list.SetListsReady();
    ReleaseDataDirKey();
}

// The zone's key as the table spells it; "UNK" stays; empty when the table has no such zone.
std::string TableKey(const TtimeZone& zones, const std::string& key) {
    if (SameText(key, "UNK")) return "UNK";
    const int index = zones.IndexOf(key);
    return index < 0 ? std::string() : zones.Keys[static_cast<std::size_t>(index)];
}

// Gives an empty name for a key the table lacks, the empty key included.
std::string ZoneName(const TtimeZone& zones, const std::string& key) {
    const int index = zones.IndexOf(key);
    return index < 0 ? std::string() : LanguageTextToUtf8(zones.Zones[std::size_t(index)].Name.Text());
}

// A label a user may give: not empty after trimming, no control characters.
std::string LabelProblem(const std::string& label) {
    // The bytes are compared as unsigned, so UTF-8 bytes of 0x80 and above pass, while bytes below
    // 0x20 and DEL (0x7F) are refused.
    if (TrimBlanks(label).empty()) return "the label is empty";
    for (const char c : label)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return "the label holds a control character";
    return {};
}

// The text must be a decimal integer that is also a Code in JustifyChoices. A valid number that is
// not a code is refused.
bool ParseJustify(const std::string& text, int& code) {
    if (!ParseDecimalInt(text, code)) return false;
    for (const JustifyChoice& choice : JustifyChoices)
        if (choice.Code == code) return true;
    return false;
}

// Only the exact lowercase words "yes" and "no" are taken.
bool ParseYesNo(const std::string& text, bool& value) {
    if (text != "yes" && text != "no") return false;
    value = text == "yes";
    return true;
}

// The number counts from 1. For a zone the table lacks, "local" is null and "time_text" is
// "--:--". Otherwise LocalTime is called once and fills zones.Local, which IsoLocalText reads
// right after.
void WritePlaceJson(JsonWriter& json, const TstLocationModel& list, TtimeZone& zones, int number) {
    const Location& place = list.Locations[std::size_t(number - 1)];
    const bool known = zones.IndexOf(place.Zone) >= 0;
    std::string timeText = "--:--", local;
    if (known) {
        timeText = TtimeZone::ShortTimeText(!zones.Use24Hour, zones.LocalTime(place.Zone));
        local = IsoLocalText(zones.Local);
    }
    json.Object(JsonWriter::Inline).Key("number").Integer(number).Key("label").String(place.Label);
    json.Key("lat").Number(place.Latitude).Key("lon").Number(place.Longitude).Key("zone").String(place.Zone);
    json.Key("justify").Integer(place.Justify).Key("selected").Bool(place.Selected);
    json.Key("current").Bool(number == list.CurrentNumber).Key("local");
    known ? json.String(local) : json.Null();
    json.Key("time_text").String(timeText).End();
}

// The instant is parsed before the list is opened, so a bad --at fails without reading any file.
// SetUniversalTime must come before the LocalTime calls made for each place.
int ListPlaces(CommandLine& line, std::ostream& out) {
    SYSTEMTIME at;
    if (!line.Instant(at)) return line.Status();
    PlaceList p;
    OpenPlaceList(p);
    p.zones->SetUniversalTime(at);
    TstLocationModel& list = p.list;
    if (line.Has("--json")) {
        JsonWriter json;
        json.Object(JsonWriter::Inline).Key("file").String(list.LocationsFile);
        json.Key("current").Integer(list.CurrentNumber).Key("problems").Array(JsonWriter::Inline);
        for (const std::string& problem : list.Problems) json.String(problem);
        json.End().Key("places").Array(JsonWriter::LinesAlways);
        // Places are numbered from 1, matching the numbers that ResolvePlace and the other actions
        // take.
        for (int n = 1; std::size_t(n) <= list.Locations.size(); ++n) WritePlaceJson(json, list, *p.zones, n);
        out << json.End().End().Text() << "\n";
        return 0;
    }
    out << "file: " << list.LocationsFile << "\n";
    for (const std::string& problem : list.Problems) out << "problem: " << problem << "\n";
    for (int n = 1; std::size_t(n) <= list.Locations.size(); ++n) {
        const Location& place = list.Locations[std::size_t(n - 1)];
        const std::string timeText =
            p.zones->IndexOf(place.Zone) >= 0
                ? TtimeZone::ShortTimeText(!p.zones->Use24Hour, p.zones->LocalTime(place.Zone))
                : "--:--";
        // A place that is not Selected is marked "(hidden)".
        out << (n == list.CurrentNumber ? "* " : "  ") << n << "  " << place.Label << "  "
            << FloatText(4, place.Latitude) << " " << FloatText(4, place.Longitude) << "  " << place.Zone
            << "  " << timeText << (place.Selected ? "" : "  (hidden)") << "\n";
    }
    return 0;
}

// The first city the finder gives for the name (and country), with its zone; false with the message.
bool FindCity(CommandLine& line, const std::string& name, const std::string& country, City& city,
              std::string& zone, std::string& zoneMessage) {
    // The city table is checked first (status 1). The length check counts the QString's UTF-16
    // units of the folded name, so a one-letter name is refused. Only the finder's first result is
    // taken.
    std::string error;
    const CityTable* table = SharedCityTable(error);
    if (table == nullptr) {
        line.FailRun("the place finder's table cannot be read: " + error);
        return false;
    }
    if (QString::fromStdString(FoldForSearch(name)).size() < 2) {
        line.Fail("a place name needs at least 2 letters");
        return false;
    }
    const std::vector<const City*> found = table->Search(name, country, 1);
    if (found.empty()) {
        line.Fail("no city \"" + name + "\"" + (country.empty() ? "" : " in " + country));
        return false;
    }
    city = *found.front();
    // ZoneKeyAtPoint may leave a note in zoneMessage, which AddPlace prints only when the zone is
    // "auto".
    zone = ZoneKeyAtPoint(city.Latitude, city.Longitude, zoneMessage);
    return true;
}

// All checks run before the list is opened, so a wrong command line reads nothing. A place comes
// either from --label, --lat and --lon together, or from --city, where --label is optional and
// defaults to the city's name.
int AddPlace(CommandLine& line, std::ostream& out, std::ostream& err) {
    // Positional word 0 is "add", so any second word is an extra.
    if (line.Positional().size() != 1) return line.Fail("unexpected \"" + line.Positional()[1] + "\"");
    std::optional<double> latitude, longitude;
    if (!line.Number("--lat", -90, 90, latitude) || !line.Number("--lon", -180, 180, longitude))
        return line.Status();
    const std::optional<std::string> city = line.Value("--city");
    const std::optional<std::string> label = line.Value("--label");
    if (city && (latitude || longitude))
        return line.Fail("--city gives the coordinates: leave out --lat and --lon");
    if (!city && (!label || !latitude || !longitude))
        return line.Fail("say --label L --lat D --lon D, or --city NAME");
    if (!city && line.Has("--country")) return line.Fail("--country goes with --city");
    if (label)
        if (const std::string why = LabelProblem(*label); !why.empty()) return line.Fail(why);
    int justify = 0;
    if (const auto text = line.Value("--justify"); text && !ParseJustify(*text, justify))
        return line.Fail("--justify is one of 0, 1, 2, 10, 11, 12, not \"" + *text + "\"");

    PlaceList p;
    OpenPlaceList(p);
    // Without --zone the key is "auto", meaning it is taken from the place's point; an explicit
    // key is checked against the table first.
    const std::string zoneText = line.Value("--zone").value_or("auto");
    std::string zone;
    if (zoneText != "auto") {
        zone = TableKey(*p.zones, zoneText);
        if (zone.empty()) return line.Fail("no zone \"" + zoneText + "\" in " + p.zones->ZoneFile);
    }
    Location place;
    std::string zoneMessage;
    if (city) {
        City found;
        std::string cityZone;
        if (!FindCity(line, *city, line.Value("--country").value_or(""), found, cityZone, zoneMessage))
            return line.Status();
        place.Label = label.value_or(found.Name);
        place.Latitude = found.Latitude;
        place.Longitude = found.Longitude;
        // An explicit --zone wins over the zone found at the city's point.
        if (zone.empty()) zone = cityZone;
    } else {
        place.Label = *label;
        place.Latitude = *latitude;
        place.Longitude = *longitude;
        if (zone.empty()) zone = ZoneKeyAtPoint(place.Latitude, place.Longitude, zoneMessage);
    }
    // The zone-at-point note is shown only when the zone was chosen automatically.
    if (!zoneMessage.empty() && zoneText == "auto") err << "vantor places: " << zoneMessage << "\n";
    place.Zone = zone;
    place.Justify = justify;
    place.Selected = !line.Has("--hidden");
    // AddPlace gives 0 when the file cannot be written, otherwise the new place's number.
    const int number = p.list.AddPlace(place);
    if (number == 0) return line.FailRun(p.list.LocationsFile + " cannot be written");
    // The label printed is the list's stored copy from its last entry.
    out << "added place " << number << ": " << p.list.Locations.back().Label << "  " << zone << "\n";
    return 0;
}

// At least one change option is needed. Values are checked before the list is opened, and only the
// options given replace fields of the place's current record.
int EditPlace(CommandLine& line, std::ostream& out, std::ostream& err) {
    if (line.Positional().size() != 2) return line.Fail("say which place: edit N|LABEL");
    std::optional<double> latitude, longitude;
    if (!line.Number("--lat", -90, 90, latitude) || !line.Number("--lon", -180, 180, longitude))
        return line.Status();
    const std::optional<std::string> label = line.Value("--label");
    if (label)
        if (const std::string why = LabelProblem(*label); !why.empty()) return line.Fail(why);
    int justify = 0;
    const std::optional<std::string> justifyText = line.Value("--justify");
    if (justifyText && !ParseJustify(*justifyText, justify))
        return line.Fail("--justify is one of 0, 1, 2, 10, 11, 12, not \"" + *justifyText + "\"");
    // Used only when --selected is given; otherwise the place's own value stays.
    bool selected = true;
    const std::optional<std::string> selectedText = line.Value("--selected");
    if (selectedText && !ParseYesNo(*selectedText, selected)) return line.Fail("--selected is yes or no");
    const std::optional<std::string> zoneText = line.Value("--zone");
    if (!label && !latitude && !longitude && !justifyText && !selectedText && !zoneText)
        return line.Fail("nothing to change: give --label, --lat, --lon, --zone, --justify or --selected");

    PlaceList p;
    OpenPlaceList(p);
    const int number = ResolvePlace(line, p.list, line.Positional()[1]);
    if (number == 0) return line.Status();
    Location place = p.list.Locations[std::size_t(number - 1)];
    // The file's own zone key (the list keeps 5 characters of it).
    place.Zone =
        IniReadString(p.list.LocationsFile, "location " + std::to_string(number), "zone", place.Zone);
    if (label) place.Label = *label;
    if (latitude) place.Latitude = *latitude;
    if (longitude) place.Longitude = *longitude;
    if (justifyText) place.Justify = justify;
    if (selectedText) place.Selected = selected;
    if (zoneText) {
        std::string message;
        // "auto" uses the coordinates already updated above, so "--lat 10 --zone auto" gives the
        // zone at the new latitude. An empty result, from either branch, is reported as an unknown
        // zone.
        place.Zone = *zoneText == "auto" ? ZoneKeyAtPoint(place.Latitude, place.Longitude, message)
                                         : TableKey(*p.zones, *zoneText);
        if (place.Zone.empty()) return line.Fail("no zone \"" + *zoneText + "\" in " + p.zones->ZoneFile);
        if (!message.empty()) err << "vantor places: " << message << "\n";
    }
    if (!p.list.EditPlace(number, place)) return line.FailRun(p.list.LocationsFile + " cannot be written");
    out << "place " << number << ": " << p.list.Locations[std::size_t(number - 1)].Label << "\n";
    return 0;
}

// remove passes offEarthToo, so a place with coordinates off the earth can be removed but never
// made current.
int SelectOrRemove(CommandLine& line, std::ostream& out, bool remove) {
    if (line.Positional().size() != 2) return line.Fail("say which place: N or LABEL");
    PlaceList p;
    OpenPlaceList(p);
    const int number = ResolvePlace(line, p.list, line.Positional()[1], remove);
    if (number == 0) return line.Status();
    if (remove) {
        // A list of one place is never emptied.
        if (p.list.Locations.size() <= 1) return line.Fail("the list keeps at least one place");
        // The label is copied before deleting, because deleting takes the place out of Locations.
        const std::string label = p.list.Locations[std::size_t(number - 1)].Label;
        if (!p.list.DeletePlace(number)) return line.FailRun(p.list.LocationsFile + " cannot be written");
        out << "removed place " << number << ": " << label << "\n";
        return 0;
    }
    if (!p.list.SelectLocation(number)) return line.FailRun(p.list.LocationsFile + " cannot be written");
    out << "current place " << number << ": " << p.list.CurrentLabel << "\n";
    return 0;
}

} // namespace

const char* PlacesCommandUsage() {
    return "usage: vantor places [--at T] [--json]\n"
           "       vantor places add --label L --lat D --lon D [--zone KEY|auto] [--justify C] [--hidden]\n"
           "       vantor places add --city NAME [--country CC] [--label L] [--zone KEY|auto] [--justify C] "
           "[--hidden]\n"
           "       vantor places edit N|LABEL [--label L] [--lat D] [--lon D] [--zone KEY|auto] [--justify "
           "C] "
           "[--selected yes|no]\n"
           "       vantor places select|remove N|LABEL";
}

const char* FindPlaceCommandUsage() {
    return "usage: vantor find-place TEXT [--country CC] [--json]";
}

const char* AngleCommandUsage() {
    return "usage: vantor angle DEG [--lat|--lon] | --dms D M S [--lat|--lon] [--south] [--json]";
}

// Every option is declared for all actions. Then each action gets a list of the options it allows.
// select and remove allow none, so for example "places select 2 --json" is refused.
int RunPlacesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandLine line("places", PlacesCommandUsage(), out, err);
    line.Flag("--json").Option("--at").Option("--label").Option("--lat").Option("--lon").Option("--zone");
    line.Option("--justify").Flag("--hidden").Option("--city").Option("--country").Option("--selected");
    if (!line.Parse(args)) return line.Status();
    const std::vector<std::string>& words = line.Positional();
    const std::string action = words.empty() ? "" : words[0];
    const bool listing = action.empty();
    // Each action takes its own options only.
    const std::vector<std::string> allowed =
        listing           ? std::vector<std::string>{"--json", "--at"}
        : action == "add" ? std::vector<std::string>{"--label",   "--lat",    "--lon",  "--zone",
                                                     "--justify", "--hidden", "--city", "--country"}
        : action == "edit"
            ? std::vector<std::string>{"--label", "--lat", "--lon", "--zone", "--justify", "--selected"}
            : std::vector<std::string>{};
    if (!listing && action != "add" && action != "edit" && action != "select" && action != "remove")
        return line.Fail("unknown action \"" + action + "\"");
    // This covers every option declared above, so any one given outside its action's list is
    // refused.
    for (const char* option : {"--json", "--at", "--label", "--lat", "--lon", "--zone", "--justify",
                               "--hidden", "--city", "--country", "--selected"})
        if (line.Has(option) && std::find(allowed.begin(), allowed.end(), option) == allowed.end())
            return line.Fail(std::string(option) + " does not go with " + (listing ? "the list" : action));
    if (listing) return ListPlaces(line, out);
    if (action == "add") return AddPlace(line, out, err);
    if (action == "edit") return EditPlace(line, out, err);
    return SelectOrRemove(line, out, action == "remove");
}

// The words are joined with blanks. Without --country, the text after the last comma is the
// country, so "Paris, FR" gives the name "Paris" and the country text " FR", blank included.
int RunFindPlaceCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandLine line("find-place", FindPlaceCommandUsage(), out, err);
    line.Flag("--json").Option("--country");
    if (!line.Parse(args)) return line.Status();
    std::string text;
    for (const std::string& word : line.Positional()) text += (text.empty() ? "" : " ") + word;
    const std::optional<std::string> country = line.Value("--country");
    std::string name = text, countryText = country.value_or("");
    if (!country) {
        if (const std::size_t comma = text.rfind(','); comma != std::string::npos) {
            name = text.substr(0, comma);
            countryText = text.substr(comma + 1);
        }
    }
    if (QString::fromStdString(FoldForSearch(name)).size() < 2)
        return line.Fail("say at least 2 letters of a place's name");
    // The data folder is found only to build the zone table for the zone names, and it is released
    // right after.
    FindCommandDataDir(); // the table of the user's data folder when it holds one
    TtimeZone zones(DataDir + ZoneFileName, ShowAppMessage);
    ReleaseDataDirKey();
    std::string error;
    const CityTable* table = SharedCityTable(error);
    if (table == nullptr) return line.FailRun(error);
    const std::vector<const City*> found = table->Search(name, countryText, 50);
    const bool json = line.Has("--json");
    JsonWriter cities(1); // one blank before each city
    cities.Array();
    for (const City* each : found) {
        const City& city = *each;
        std::string message;
        const std::string zone = ZoneKeyAtPoint(city.Latitude, city.Longitude, message);
        if (json) {
            cities.Object(JsonWriter::Inline).Key("name").String(city.Name);
            cities.Key("country").String(city.Country);
            cities.Key("country_name").String(table->CountryName(city.Country));
            cities.Key("admin").String(city.Admin);
            cities.Key("lat").Number(city.Latitude).Key("lon").Number(city.Longitude);
            cities.Key("population").Integer(city.Population).Key("zone").String(zone);
            cities.Key("zone_name").String(ZoneName(zones, zone)).End();
        } else {
            out << city.Name << (city.Admin.empty() ? "" : ", " + city.Admin) << ", "
                << table->CountryName(city.Country) << "  " << FloatText(4, city.Latitude) << " "
                << FloatText(4, city.Longitude) << "  " << city.Population << "  " << zone << "\n";
        }
    }
    if (json) out << cities.End().Text() << "\n";
    // When nothing is found, the JSON form has already written an empty array, and status 1
    // follows.
    if (found.empty()) return line.FailRun("no place matches \"" + text + "\"");
    return 0;
}

// Words that parse as numbers are taken out before Parse, so "-33.5" is never read as an option.
// Anything left positional is then not a number and is refused.
int RunAngleCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandLine line("angle", AngleCommandUsage(), out, err);
    line.Flag("--json").Flag("--lat").Flag("--lon").Flag("--dms").Flag("--south");
    // Numbers (negative ones too) are the command's words, never options.
    std::vector<std::string> numbers, rest;
    for (const std::string& word : args) {
        double value = 0;
        (ParseNumber(word, value) ? numbers : rest).push_back(word);
    }
    if (!line.Parse(rest)) return line.Status();
    if (!line.Positional().empty()) return line.Fail("\"" + line.Positional()[0] + "\" is not a number");
    if (line.Has("--lat") && line.Has("--lon")) return line.Fail("--lat or --lon, not both");
    const bool longitude = line.Has("--lon");
    double angle = 0;
    if (line.Has("--dms")) {
        // With --dms, ReadDegMinSec gets the three numbers and "not --south" as the sign, and it
        // returns a reason on bad parts.
        if (numbers.size() != 3) return line.Fail("--dms takes three numbers: degrees, minutes, seconds");
        const std::string why =
            ReadDegMinSec(numbers[0], numbers[1], numbers[2], !line.Has("--south"), longitude, angle);
        if (!why.empty()) return line.Fail(why);
    } else {
        if (line.Has("--south")) return line.Fail("--south goes with --dms");
        if (numbers.size() != 1) return line.Fail("give one angle in degrees, or --dms D M S");
        // Without --lon the angle is a latitude, limited to 90; with --lon the limit is 180. For
        // example, 95 without --lon is refused.
        const double limit = longitude ? 180 : 90;
        if (!ParseNumber(numbers[0], angle) || std::fabs(angle) > limit)
            return line.Fail(std::string(longitude ? "a longitude" : "a latitude") + " lies from -" +
                             FloatText(0, limit) + " to " + FloatText(0, limit));
    }
    const DegMinSecParts parts = SplitAngle(angle);
    // The hemisphere letter comes from SplitAngle's sign: E or W for a longitude, N or S for a
    // latitude.
    const std::string hemisphere = longitude ? (parts.Positive ? "E" : "W") : (parts.Positive ? "N" : "S");
    const std::string text = LatLongText(0, !longitude, angle);
    if (line.Has("--json")) {
        JsonWriter json;
        json.Object(JsonWriter::Inline).Key("angle").Number(angle).Key("degrees").Number(parts.Degrees);
        json.Key("minutes").Number(parts.Minutes).Key("seconds").Number(parts.Seconds);
        json.Key("hemisphere").String(hemisphere).Key("lat_long_text").String(text).End();
        out << json.Text() << "\n";
    } else {
        out << FloatText(-6, angle) << "  " << FloatText(0, parts.Degrees) << " "
            << FloatText(0, parts.Minutes) << " " << FloatText(6, parts.Seconds) << " " << hemisphere << "  "
            << text << "\n";
    }
    return 0;
}
