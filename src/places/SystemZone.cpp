// The computer's own time zone on a first start.
#include "places/SystemZone.h"

#include "foundation/FileHandles.h"
#include "foundation/FileIo.h"
#include "foundation/IniStore.h"
#include "foundation/Utilities.h"
#include "places/Locations.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

namespace {

// Every zone file and zone list read in this file is capped at 4 MB.
constexpr std::uint64_t MaxZoneFileBytes = 4u * 1024 * 1024;

// The part of a path after ".../zoneinfo/" (also "zoneinfo/posix/" and "zoneinfo/right/"); "" when none.
std::string NameAfterZoneinfo(const std::string& path) {
    const std::string mark = "zoneinfo/";
    // The last "zoneinfo/" wins, and one leading "posix/" or "right/" is removed:
    // "/usr/share/zoneinfo/posix/Europe/Paris" gives "Europe/Paris".
    const std::size_t at = path.rfind(mark);
    if (at == std::string::npos) return {};
    std::string name = path.substr(at + mark.size());
    for (const char* prefix : {"posix/", "right/"})
        if (name.rfind(prefix, 0) == 0) name = name.substr(std::string(prefix).size());
    return name;
}

// An IANA zone name as we accept it: letters, digits and "/_-+", no "..", not empty.
bool PlausibleName(const std::string& name) {
    // Rejecting ".." and a leading '/' keeps a name from reaching outside the zoneinfo folder when
    // it is appended to that folder's path.
    if (name.empty() || name.size() > 64 || name.find("..") != std::string::npos || name.front() == '/')
        return false;
    for (const char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '/' && c != '_' && c != '-' && c != '+')
            return false;
    return true;
}

// The zoneinfo file with the same bytes as the given one (searched under the folder, links left out).
std::string SameZoneFile(const std::string& folder, const std::string& file) {
    namespace fs = std::filesystem;
    std::string wanted;
    if (!ReadWholeFile(file, wanted, MaxZoneFileBytes)) return {};
    std::error_code error;
    // skip_permission_denied passes over folders that cannot be read. Any other error ends the
    // walk and gives "".
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
    for (; !error && it != end; it.increment(error)) {
        const std::string relative = fs::relative(it->path(), folder, error).string();
        // The posix and right subtrees hold the same zones under other paths and are not entered.
        if (relative.rfind("posix", 0) == 0 || relative.rfind("right", 0) == 0) {
            if (it->is_directory(error)) it.disable_recursion_pending();
            continue;
        }
        if (it->is_symlink(error) || !it->is_regular_file(error)) continue;
        // The size is compared first, so only files of the same length are read and compared byte
        // by byte.
        if (it->file_size(error) != wanted.size()) continue;
        std::string contents;
        // A match needs a '/' in its relative path, so top-level files such as "UTC" are never
        // chosen. The first match the walk meets wins, and the walk's order is not fixed.
        if (ReadWholeFile(it->path().string(), contents, MaxZoneFileBytes) && contents == wanted &&
            PlausibleName(relative) && relative.find('/') != std::string::npos)
            return relative;
    }
    return {};
}

// Degrees of a zone.tab coordinate: sign, degrees (2 or 3 digits), minutes, optional seconds.
bool TabDegrees(const std::string& text, int degreeDigits, double& value) {
    // A latitude with 2 degree digits has 5 or 7 characters and a longitude with 3 has 6 or 8:
    // "+4852" gives 48 + 52/60 = 48.8667, and "-07402" gives -74.0333.
    if (text.size() != std::size_t(1 + degreeDigits + 2) && text.size() != std::size_t(1 + degreeDigits + 4))
        return false;
    if (text[0] != '+' && text[0] != '-') return false;
    for (std::size_t i = 1; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    // Every character after the sign has already been checked to be a digit, so stoi cannot throw
    // here.
    const double d = std::stoi(text.substr(1, degreeDigits));
    const double m = std::stoi(text.substr(1 + degreeDigits, 2));
    const double s =
        text.size() > std::size_t(1 + degreeDigits + 2) ? std::stoi(text.substr(3 + degreeDigits, 2)) : 0;
    value = (d + m / 60 + s / 3600) * (text[0] == '-' ? -1 : 1);
    return true;
}

} // namespace

SystemZoneSources SystemZoneSources::OfThisComputer() {
    SystemZoneSources sources;
    // Only TzVariable is taken from this computer; the other sources stay as the struct gives
    // them.
    if (const char* tz = std::getenv("TZ")) sources.TzVariable = tz;
    return sources;
}

std::string SystemZoneName(const SystemZoneSources& sources) {
    // $TZ: ":Area/City", "Area/City" or a path into the zoneinfo folder.
    std::string tz = sources.TzVariable;
    if (!tz.empty() && tz.front() == ':') tz = tz.substr(1);
    if (!tz.empty()) {
        // A TZ value is accepted only when a file of that name exists under ZoneinfoFolder. A rule
        // string such as "CET-1CEST" therefore falls through to the next source.
        const std::string name = tz.front() == '/' ? NameAfterZoneinfo(tz) : tz;
        if (PlausibleName(name) && FileExistsNotNone(sources.ZoneinfoFolder + name)) return name;
    }
    namespace fs = std::filesystem;
    std::error_code error;
    // The sources are tried in order: TZ, then the localtime link's target, then the first line of
    // the timezone file, and last a byte comparison with every zoneinfo file.
    if (fs::is_symlink(sources.LocalTime, error)) {
        const std::string target = fs::read_symlink(sources.LocalTime, error).string();
        const std::string name = NameAfterZoneinfo(target);
        // A relative link target such as "../usr/share/zoneinfo/Europe/Paris" works too, since
        // only the text after the last "zoneinfo/" is used.
        if (!error && PlausibleName(name)) return name;
    }
    std::vector<std::string> lines;
    if (ReadFileLines(sources.TimezoneFile, lines, 200, 4096) && !lines.empty()) {
        const std::string name = TrimBlanks(lines.front());
        if (PlausibleName(name)) return name;
    }
    if (fs::is_regular_file(sources.LocalTime, error))
        return SameZoneFile(sources.ZoneinfoFolder, sources.LocalTime);
    return {};
}

std::string ResolveZoneLink(const std::string& name, const std::string& tzdataZi) {
    std::vector<std::string> lines;
    if (!ReadFileLines(tzdataZi, lines, 400, MaxZoneFileBytes)) return name;
    for (const std::string& line : lines) {
        // Only "L TARGET LINK" lines of tzdata.zi are read, and a single step is followed: "L
        // Asia/Kolkata Asia/Calcutta" turns "Asia/Calcutta" into "Asia/Kolkata". An unreadable
        // file leaves the name as it is.
        if (line.size() < 4 || line[0] != 'L' || line[1] != ' ') continue;
        std::istringstream words(line.substr(2));
        std::string target, link;
        words >> target >> link;
        if (link == name) return target;
    }
    return name;
}

std::string ZoneKeyOfIanaName(const std::string& ruleFile, const std::string& ianaName) {
    const TmyIniFile rules(ruleFile, 100000);
    std::vector<std::string> sections;
    rules.ReadSections(sections);
    for (const std::string& section : sections) {
        // Keys "iana", "iana2", "iana3" and so on are read until the first missing one. "\n"
        // serves as the missing-key default because it is not expected as a stored value. The
        // first section that lists the name wins.
        for (int part = 1; part < 100; ++part) {
            const std::string key = part == 1 ? "iana" : "iana" + std::to_string(part);
            const std::string list = rules.ReadString(section, key, "\n");
            if (list == "\n") break;
            std::istringstream words(list);
            std::string word;
            while (words >> word)
                if (word == ianaName) return section;
        }
    }
    return {};
}

bool ZoneTabPoint(const std::string& zoneTab, const std::string& ianaName, double& latitude,
                  double& longitude) {
    std::vector<std::string> lines;
    if (!ReadFileLines(zoneTab, lines, 400, MaxZoneFileBytes)) return false;
    for (const std::string& line : lines) {
        if (line.empty() || line[0] == '#') continue;
        std::string rest = line;
        const std::string country = TakePlainField(rest, '\t');
        const std::string coordinates = TakePlainField(rest, '\t');
        const std::string name = TakePlainField(rest, '\t');
        // Eleven characters is the shortest coordinate, "+DDMM+DDDMM".
        if (name != ianaName || coordinates.size() < 11) continue;
        // The search for the longitude's sign starts at index 1, past the latitude's own sign. The
        // first line with the name decides, even when its coordinates do not parse.
        const std::size_t split = coordinates.find_first_of("+-", 1);
        if (split == std::string::npos) return false;
        return TabDegrees(coordinates.substr(0, split), 2, latitude) &&
               TabDegrees(coordinates.substr(split), 3, longitude);
    }
    return false;
}

double DistanceKm(double latitude1, double longitude1, double latitude2, double longitude2) {
    const double k = M_PI / 180;
    const double dLat = (latitude2 - latitude1) * k;
    const double dLon = (longitude2 - longitude1) * k;
    // This is the haversine formula on a sphere of radius 6371 km; from 0,0 to 0,1 it gives about
    // 111.2 km.
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2) + std::cos(latitude1 * k) *
                                                                   std::cos(latitude2 * k) *
                                                                   std::sin(dLon / 2) * std::sin(dLon / 2);
    // Clamping sqrt(a) to 1 keeps asin defined when rounding pushes a just above 1 for nearly
    // opposite points.
    return 2 * 6371.0 * std::asin(std::min(1.0, std::sqrt(a)));
}

FirstStartPlace FollowSystemZone(const std::string& locationsFile, const std::string& ruleFile,
                                 const SystemZoneSources& sources, const ProblemSink& tell) {
    FirstStartPlace result;
    const std::string system = SystemZoneName(sources);
    if (system.empty()) {
        result.Why = "the computer names no zone";
        return result;
    }
    const std::string name = ResolveZoneLink(system, sources.ZoneinfoFolder + "tzdata.zi");
    // A computer on universal time names no place, so nothing is chosen or added.
    if (name.rfind("Etc/", 0) == 0 || name == "UTC" || name == "UCT" || name == "GMT" || name == "Zulu") {
        result.Why = "the computer keeps universal time (" + name + ")";
        return result;
    }
    const std::string key = ZoneKeyOfIanaName(ruleFile, name);
    if (key.empty()) {
        result.Why = "no zone of " + ruleFile + " stands for " + name;
        return result;
    }
    double latitude = 0, longitude = 0;
    if (!ZoneTabPoint(sources.ZoneinfoFolder + "zone.tab", name, latitude, longitude)) {
        result.Why = "zone.tab gives no point for " + name;
        return result;
    }
    TstLocationModel list;
    list.OnProblem = tell;
    list.ReadLocations(locationsFile);
    int nearest = 0;
    // Only places of the same zone within 100 km count. With <=, of two places at equal distance
    // the later one in the list is chosen.
    double nearestKm = 100;
    for (std::size_t i = 0; i < list.Locations.size(); ++i) {
        const Location& place = list.Locations[i];
        // A place's zone holds at most 5 characters, so it is compared with the key cut to the
        // same length.
        if (!place.Usable || !SameText(place.Zone, key.substr(0, MaxLocationZone))) continue;
        const double km = DistanceKm(latitude, longitude, place.Latitude, place.Longitude);
        if (km <= nearestKm) {
            nearestKm = km;
            nearest = static_cast<int>(i) + 1;
        }
    }
    if (nearest > 0) {
        // When "current" cannot be written, the result returns without Done, Number or Why being
        // set; the failure itself was told through tell via OnProblem.
        if (!list.SelectLocation(nearest)) return result;
        result.Done = FirstStartPlace::Selected;
        result.Number = nearest;
        result.Why = name + ": " + list.Locations[std::size_t(nearest - 1)].Label;
        return result;
    }
    Location place;
    // The label is the part after the last '/' with underscores as blanks: "America/New_York"
    // gives "New York". A name with no '/' is used whole, since npos + 1 is 0.
    std::string city = name.substr(name.rfind('/') + 1);
    for (char& c : city)
        if (c == '_') c = ' ';
    place.Label = city;
    place.Zone = key;
    place.Latitude = latitude;
    place.Longitude = longitude;
    place.Selected = true;
    // AddPlace cuts the zone to 5 characters and makes the new place current in the same write; it
    // gives 0 when the file could not be written.
    const int number = list.AddPlace(place);
    if (number == 0) return result;
    result.Done = FirstStartPlace::Added;
    result.Number = number;
    result.Why = name + ": a new place " + city;
    return result;
}
