// Fuzz target: any bytes as the settings file "vantor.ini" with its place sections. The place list loads
// from it (every place, the current one selected), the settings and general values are read from it (their
// defaults written back), and every place then gives a bearing and its local time. Places off the earth must
// be marked unusable and never reach the engine; labels must come out as UTF-8.
#include "FuzzFiles.h"

#include "astro/Calendar.h"
#include "astro/Sphere.h"
#include "foundation/IniStore.h"
#include "language/Dictionary.h"
#include "places/Locations.h"
#include "places/TimeZone.h"
#include "settings/Settings.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace {

using fuzzfiles::IsUtf8;
using fuzzfiles::WorkFolder;
using fuzzfiles::WriteBytes;

const char* const Rules = "[GMT]\nname=Greenwich\ntime=0\n\n[UK]\nname=UK\ntime=0\nDaylight=yes\n"
                          "Daylight start month=3\nDaylight end month=10\n\n[AUS]\ntime=10\n";

bool OnTheEarth(double latitude, double longitude) {
    return std::isfinite(latitude) && std::isfinite(longitude) && std::fabs(latitude) <= 90 &&
           std::fabs(longitude) <= 180;
}

std::size_t Characters(const std::string& utf8) {
    std::size_t count = 0;
    for (const char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WriteBytes(WorkFolder() + "timezone.ini", Rules);
    SetZoneCacheFolder(WorkFolder() + "cache/");
    SetDefaultLanguageFolder(std::string(VANTOR_SOURCE_DATA_DIR) + "languages/");
    SetQordIniFile(WorkFolder() + "qord.ini");
    DataDir = WorkFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file = WorkFolder() + "vantor.ini";
    WriteBytes(file, std::string(reinterpret_cast<const char*>(data), size));
    TtimeZone zones(WorkFolder() + "timezone.ini");

    TstLocationModel places;
    places.ZoneTable = &zones;
    places.LoadLocations(file);
    FUZZ_CHECK(OnTheEarth(places.Latitude, places.Longitude));
    FUZZ_CHECK(IsUtf8(places.CurrentLabel));
    for (const Location& place : places.Locations) {
        FUZZ_CHECK(IsUtf8(place.Label) && Characters(place.Label) <= MaxLocationLabel);
        FUZZ_CHECK(place.Zone.size() <= MaxLocationZone);
        if (place.Usable) FUZZ_CHECK(OnTheEarth(place.Latitude, place.Longitude));
        if (!place.Usable) FUZZ_CHECK(!place.Selected);
    }
    // Each place made current in turn (a few of them): coordinates on the earth, a bearing, a local time.
    zones.SetUniversalTime(SYSTEMTIME{2026, 6, 1, 1, 12, 0, 0, 0});
    for (std::size_t n = 1; n <= places.Locations.size() && n <= 4; ++n) {
        places.SelectLocation(static_cast<int>(n));
        FUZZ_CHECK(OnTheEarth(places.Latitude, places.Longitude));
        const double bearing = GreatCircleBearing(21.5, 40, places.Latitude, places.Longitude);
        FUZZ_CHECK(std::isfinite(bearing));
        const double hours = zones.LocalTime(zones.CurrentKey);
        FUZZ_CHECK(hours >= 0 && hours < 24);
    }

    TsettingsRecord settings;
    settings.LoadSettings(file);
    LoadGeneralValues(file, &zones);
    FUZZ_CHECK(settings.ClockRadius > 0);
    settings.ReloadDisplayFlags();
    return 0;
}
