// The place options of the commands of the views.
#include "app/cli/PlaceOptions.h"

#include "foundation/DataFolder.h"
#include "foundation/Utilities.h"
#include "places/Locations.h"
#include "places/TimeZone.h"
#include "settings/Setup.h"

#include <optional>

// The checks run in order: an empty list (status 1), an unmatched word (status 2), then a place
// off the earth (status 1) unless offEarthToo is set. Each failure returns 0 after the message.
int ResolvePlace(CommandLine& line, const TstLocationModel& list, const std::string& numberOrLabel,
                 bool offEarthToo) {
    if (list.Locations.empty()) {
        line.FailRun("no place \"" + numberOrLabel + "\": the list of places in " + list.LocationsFile +
                     " is empty or cannot be read");
        return 0;
    }
    // PlaceNumberOf gives 0 when no place matches. Any other number counts from 1, hence the index
    // number - 1 below.
    const int number = list.PlaceNumberOf(numberOrLabel);
    if (number == 0) {
        line.Fail("no place \"" + numberOrLabel + "\" in " + list.LocationsFile + " (" +
                  std::to_string(list.Locations.size()) + " places)");
        return 0;
    }
    if (!offEarthToo && !list.Locations[std::size_t(number - 1)].Usable) {
        line.FailRun("place \"" + numberOrLabel + "\" of " + list.LocationsFile +
                     " has coordinates off the earth");
        return 0;
    }
    return number;
}

void DeclarePlaceOptions(CommandLine& line) {
    line.Option("--place").Option("--lat").Option("--lon").Option("--zone-hours");
}

// Coordinates given as options win and read no files. Otherwise the settings give the list:
// --place picks a place from it, and without --place the list's current place is used.
bool ReadPlaceOptions(CommandLine& line, ViewPlace& place) {
    std::optional<double> latitude, longitude, zoneHours;
    if (!line.Number("--lat", -90, 90, latitude) || !line.Number("--lon", -180, 180, longitude) ||
        !line.Number("--zone-hours", -24, 24, zoneHours))
        return false;
    const std::optional<std::string> name = line.Value("--place");
    if (name && (latitude || longitude || zoneHours)) {
        line.Fail("--place gives the coordinates and the zone: leave out --lat, --lon and --zone-hours");
        return false;
    }
    // --zone-hours alone is refused, since latitude and longitude must both be given. A missing
    // --zone-hours means 0, that is, universal time.
    if (latitude || longitude || zoneHours) {
        if (!latitude || !longitude) {
            line.Fail("--lat and --lon go together");
            return false;
        }
        place = ViewPlace();
        place.LatitudeDegrees = *latitude;
        place.LongitudeDegrees = *longitude;
        place.ZoneHours = zoneHours.value_or(0);
        return true;
    }
    // Every path after FindCommandDataDir calls ReleaseDataDirKey before it returns.
    FindCommandDataDir();
    Tsetup setup;
    setup.OnProblem = ShowAppMessage;
    setup.SetZoneFile(DataDir + ZoneFileName);
    setup.Open(DataDir + SettingsFileName);
    TstLocationModel& list = *setup.LocationFrame;
    int number = 0;
    if (name) {
        number = ResolvePlace(line, list, *name);
        if (number == 0) {
            ReleaseDataDirKey();
            return false;
        }
    } else {
        // ReadLocations gives the current place's number. An out-of-range one falls back to 1: a
        // stored 7 with 5 places gives place 1, and an empty list gives 0.
        number = list.ReadLocations(list.LocationsFile);
        if (number < 1 || std::size_t(number) > list.Locations.size())
            number = list.Locations.empty() ? 0 : 1;
    }
    ReleaseDataDirKey();
    place = ViewPlace();
    if (number == 0) return true; // an empty list: 0 N 0 E, universal time
    const Location& chosen = list.Locations[std::size_t(number - 1)];
    place.Name = chosen.Label;
    place.LatitudeDegrees = chosen.Latitude;
    place.LongitudeDegrees = chosen.Longitude;
    place.ZoneKey = chosen.Zone;
    return true;
}
