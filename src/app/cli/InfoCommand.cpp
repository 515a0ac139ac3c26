// The "vantor info" command: place, instant, sun, moon, planets and Kiblah as text or JSON.
#include "app/cli/InfoCommand.h"
#include "app/cli/CommandLine.h"
#include "app/cli/PlaceOptions.h"

#include "astro/Calendar.h"
#include "astro/Moon.h"
#include "astro/Planets.h"
#include "astro/Sphere.h"
#include "astro/Sun.h"
#include "foundation/Json.h"
#include "foundation/Utilities.h"
#include "language/Dictionary.h"
#include "places/Locations.h"
#include "places/TimeZone.h"
#include "settings/Settings.h"
#include "settings/Setup.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>

namespace {

// Everything the command reports, read from the engine right after each computation.
struct InfoResult {
    double LatitudeDegrees = 0;
    double LongitudeDegrees = 0;
    double ZoneHours = 0;
    // The instant as given, in universal time; the Local fields below hold its civil date and time
    // in the zone.
    SYSTEMTIME Universal;
    int LocalYear = 0, LocalMonth = 0, LocalDay = 0;
    double LocalHours = 0;
    double JulianDate = 0;
    double SunAltitude = 0, SunAzimuth = 0, SunRaDegrees = 0, SunDecDegrees = 0, SunDistanceMetres = 0;
    double SunRise = 0, SunSet = 0, SunRiseAzimuth = 0, SunSetAzimuth = 0; // hours, degrees
    double MoonAltitude = 0, MoonAzimuth = 0, MoonIllumination = 0, MoonAge = 0, MoonDistanceMetres = 0;
    bool MoonWaxing = false;
    double MoonDiameterDegrees = 0, MoonParallaxDegrees = 0;
    double MoonRise = 0, MoonSet = 0; // hours
    struct Planet {
        double Altitude = 0, Azimuth = 0, DistanceMetres = 0;
    };
    std::array<Planet, PlanetTable.size()> Planets{};
    double Kiblah = 0; // degrees, 0 to 360
};

// A place of the settings file's list and the title strip's texts the settings holder gives for it.
struct PlaceInfo {
    std::string Label;
    std::string Zone;
    SYSTEMTIME Local;
    bool Daylight = false;
    double OffsetHours = 0;
    double LatitudeDegrees = 0;
    double LongitudeDegrees = 0;
    std::string DateLine, Place, Julian, Kiblah, SunTimes, MoonTimes;
};

// Turns the universal instant into a local date and local hours, then runs the shared AstroState
// engine for the sun, the moon and each planet. Each result is copied out before the next
// computation overwrites the state. SetInstant is repeated before each body, so every body starts
// from the same instant whatever the previous computation left behind.
InfoResult ComputeInfo(double latitude, double longitude, double zoneHours, const SYSTEMTIME& universal) {
    InfoResult r;
    r.LatitudeDegrees = latitude;
    r.LongitudeDegrees = longitude;
    r.ZoneHours = zoneHours;
    r.Universal = universal;
    // The local civil date and hours of the universal instant.
    int day = universal.wDay, month = universal.wMonth, year = universal.wYear;
    // The local hours may fall below 0 or reach 24 and more: 23:30 UTC with zone +2 gives 25.5.
    double hours = universal.wHour + universal.wMinute / 60.0 + universal.wSecond / 3600.0 + zoneHours;
    // The zone hours lie within two days either way (offset and daylight bias each within a day); the
    // step count is bounded all the same, so that no value can keep this going.
    const double days = std::isfinite(hours) ? std::clamp(std::floor(hours / 24), -3.0, 3.0) : 0;
    hours -= days * 24;
    for (int step = 0; step < std::abs(static_cast<int>(days)); ++step)
        AddDays(days > 0 ? 1 : -1, day, month, year);
    // The hours can still lie outside 0 to 24 only after the three-day clamp, or when they are not
    // finite; they are then wrapped into one day, or set to 0.
    if (!(hours >= 0 && hours < 24))
        hours = std::isfinite(hours) ? std::fmod(std::fmod(hours, 24) + 24, 24) : 0;
    r.LocalYear = year;
    r.LocalMonth = month;
    r.LocalDay = day;
    r.LocalHours = hours;
    // The Julian date comes from the universal instant, not from the local date.
    r.JulianDate = JulianDateOfSystemTime(universal);

    TAstroState& s = AstroState;
    // The zone hours go to the observer, longitude before latitude.
    SetObserver(zoneHours, 0, longitude, latitude);
    // The engine is given the local date and hours worked out above, not the universal ones.
    SetInstant(day, month, year, hours);
    ComputeSun();
    r.SunAltitude = s.Altitude;
    r.SunAzimuth = s.Azimuth;
    r.SunRaDegrees = s.SunRA * 180.0 / Pi;
    r.SunDecDegrees = s.SunDec * 180.0 / Pi;
    r.SunDistanceMetres = s.SunDistance;
    ComputeSunRiseSet();
    r.SunRise = s.SunRise;
    r.SunSet = s.SunSet;
    r.SunRiseAzimuth = s.SunRiseAzimuth;
    r.SunSetAzimuth = s.SunSetAzimuth;

    SetInstant(day, month, year, hours);
    ComputeMoon();
    r.MoonAltitude = s.Altitude;
    r.MoonAzimuth = s.Azimuth;
    r.MoonIllumination = s.MoonIllumination;
    r.MoonAge = s.MoonAge;
    r.MoonWaxing = s.MoonWaxing;
    r.MoonDistanceMetres = s.MoonDistance;
    r.MoonDiameterDegrees = s.MoonDiameter * 180.0 / Pi;
    r.MoonParallaxDegrees = s.MoonParallax * 180.0 / Pi;
    // The moon's rise and set come back as a returned value, not through the state.
    const MoonRiseSetHours moon = ComputeMoonRiseSet(false);
    r.MoonRise = moon.Rise;
    r.MoonSet = moon.Set;

    for (std::size_t i = 0; i < PlanetTable.size(); ++i) {
        SetInstant(day, month, year, hours);
        ComputePlanet(PlanetTable[i].Name);
        r.Planets[i] = {s.Altitude, s.Azimuth, s.PlanetDistance};
    }
    SetInstant(day, month, year, hours);

    r.Kiblah = GreatCircleBearing(21.5, 40, latitude, longitude);
    // A negative bearing is brought into 0 to 360: -45 becomes 315.
    if (r.Kiblah < 0) r.Kiblah += 360;
    return r;
}

// Adds two objects to the open report: "place", with the settings holder's coordinates, zone,
// local time and offset, and "texts", with the title strip's lines as the settings holder writes
// them.
void WritePlaceJson(const PlaceInfo& p, JsonWriter& json) {
    json.Key("place").Object();
    json.Key("label").String(p.Label);
    json.Key("lat").Number(p.LatitudeDegrees);
    json.Key("lon").Number(p.LongitudeDegrees);
    json.Key("zone").String(p.Zone);
    json.Key("local").String(IsoLocalText(p.Local));
    json.Key("daylight").Bool(p.Daylight);
    json.Key("offset_hours").Number(p.OffsetHours);
    json.End().Key("texts").Object();
    json.Key("date_line").String(p.DateLine);
    json.Key("place").String(p.Place);
    json.Key("julian").String(p.Julian);
    json.Key("kiblah").String(p.Kiblah);
    json.Key("sun_times").String(p.SunTimes);
    json.Key("moon_times").String(p.MoonTimes);
    json.End();
}

// Keys come in a fixed order; angles are in degrees, distances in metres, and rise and set times
// in decimal hours as the engine gives them.
void WriteJson(const InfoResult& r, const PlaceInfo* place, std::ostream& out) {
    JsonWriter json;
    json.Object();
    // IsoLocalText writes no offset, so "Z" marks the instant as universal time.
    json.Key("universal").String(IsoLocalText(r.Universal) + "Z");
    if (place != nullptr) WritePlaceJson(*place, json);
    json.Key("julian_date").Number(r.JulianDate);
    json.Key("sun").Object();
    json.Key("altitude").Number(r.SunAltitude);
    json.Key("azimuth").Number(r.SunAzimuth);
    json.Key("ra").Number(r.SunRaDegrees);
    json.Key("dec").Number(r.SunDecDegrees);
    json.Key("distance_m").Number(r.SunDistanceMetres);
    json.End().Key("sun_rise_set").Object();
    json.Key("rise").Number(r.SunRise);
    json.Key("set").Number(r.SunSet);
    json.Key("rise_azimuth").Number(r.SunRiseAzimuth);
    json.Key("set_azimuth").Number(r.SunSetAzimuth);
    json.End().Key("moon").Object();
    json.Key("altitude").Number(r.MoonAltitude);
    json.Key("azimuth").Number(r.MoonAzimuth);
    json.Key("illumination").Number(r.MoonIllumination);
    json.Key("age").Number(r.MoonAge);
    json.Key("waxing").Bool(r.MoonWaxing);
    json.Key("distance_m").Number(r.MoonDistanceMetres);
    json.Key("diameter_deg").Number(r.MoonDiameterDegrees);
    json.Key("parallax_deg").Number(r.MoonParallaxDegrees);
    json.End().Key("moon_rise_set").Object();
    json.Key("rise").Number(r.MoonRise);
    json.Key("set").Number(r.MoonSet);
    json.End().Key("planets").Object();
    for (std::size_t i = 0; i < PlanetTable.size(); ++i) {
        const auto& p = r.Planets[i];
        json.Key(PlanetTable[i].Name).Object(JsonWriter::Inline);
        json.Key("altitude").Number(p.Altitude).Key("azimuth").Number(p.Azimuth);
        json.Key("distance_m").Number(p.DistanceMetres).End();
    }
    json.End().Key("kiblah").Number(r.Kiblah);
    out << json.End().Text() << "\n";
}

// printf-style text, cut by snprintf at 255 characters; snprintf always ends the buffer with a
// terminator.
std::string Format(const char* format, auto... values) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

// Decimal hours as hh:mm (rounded to the minute); outside one day with the number of days it lies off.
std::string ClockText(double hours) {
    // Clamped to ±1e9 hours so that llround cannot overflow, then rounded to whole minutes; a
    // non-finite value shows as 00:00.
    long long minutes = std::isfinite(hours) ? std::llround(std::clamp(hours, -1e9, 1e9) * 60.0) : 0;
    // Floor division by one day. For -30 minutes, -30 / 1440 is 0 with a negative remainder, so
    // dayOffset is -1 and the text is "23:30 (-1 d)". For 1500 minutes it is "01:00 (+1 d)".
    long long dayOffset = minutes / 1440 - (minutes % 1440 < 0 ? 1 : 0);
    minutes -= dayOffset * 1440;
    std::string text = Format("%02lld:%02lld", minutes / 60, minutes % 60);
    if (dayOffset != 0) text += Format(" (%+lld d)", dayOffset);
    return text;
}

std::string ZoneText(double zoneHours) {
    // The sign comes from zoneHours and the digits from its size: -3.5 gives "UTC-03:30".
    const long long minutes = std::llround(std::fabs(zoneHours) * 60.0);
    return Format("UTC%c%02lld:%02lld", zoneHours < 0 ? '-' : '+', minutes / 60, minutes % 60);
}

const char* PhaseName(double ageDays) {
    static const char* const names[8] = {"New moon",  "Waxing crescent", "First quarter", "Waxing gibbous",
                                         "Full moon", "Waning gibbous",  "Last quarter",  "Waning crescent"};
    // The age counted in eighths of a 29.5306-day month and rounded to the nearest: 7.4 days gives
    // 2, which is First quarter. An age near 29.5 rounds to 8, which wraps to New moon. The double
    // modulo keeps negative ages in range.
    const int octant = static_cast<int>(std::floor(ageDays / 29.5306 * 8.0 + 0.5));
    return names[((octant % 8) + 8) % 8];
}

void WritePage(const InfoResult& r, const PlaceInfo* place, std::ostream& out) {
    // The degree sign, encoded in UTF-8.
    const char* deg = "\xC2\xB0";
    const SYSTEMTIME& u = r.Universal;
    if (place != nullptr)
        out << "Label        " << place->Label << " (zone " << place->Zone << ", "
            << (place->Daylight ? "daylight saving time" : "standard time") << ")\n";
    out << "Place        "
        << Format("%.4f%s %c, %.4f%s %c", std::fabs(r.LatitudeDegrees), deg,
                  r.LatitudeDegrees < 0 ? 'S' : 'N', std::fabs(r.LongitudeDegrees), deg,
                  r.LongitudeDegrees < 0 ? 'W' : 'E')
        << "\n";
    // The local hours rounded to whole seconds, then split into hours, minutes and seconds.
    const long long localSeconds = std::llround(r.LocalHours * 3600.0);
    out << "Local time   "
        << Format("%04d-%02d-%02d %02lld:%02lld:%02lld", r.LocalYear, r.LocalMonth, r.LocalDay,
                  localSeconds / 3600, localSeconds / 60 % 60, localSeconds % 60)
        << " (" << ZoneText(r.ZoneHours) << ")\n";
    out << "Universal    "
        << Format("%04d-%02d-%02d %02d:%02d:%02d UTC", u.wYear, u.wMonth, u.wDay, u.wHour, u.wMinute,
                  u.wSecond)
        << "\n";
    out << "Julian date  " << Format("%.5f", r.JulianDate) << "\n\n";

    out << "Sun\n";
    out << "  Altitude " << Format("%.1f%s", r.SunAltitude, deg) << "   azimuth "
        << Format("%.1f%s", r.SunAzimuth, deg) << "\n";
    out << "  Right ascension " << Format("%.2f%s", r.SunRaDegrees, deg) << "   declination "
        << Format("%.2f%s", r.SunDecDegrees, deg) << "\n";
    out << "  Distance " << Format("%.0f km", r.SunDistanceMetres / 1000.0) << "\n";
    // The page treats equal rise and set hours as no rise or set.
    if (r.SunRise == r.SunSet)
        out << "  No rise or set\n";
    else
        out << "  Rise " << ClockText(r.SunRise) << " (azimuth " << Format("%.1f%s", r.SunRiseAzimuth, deg)
            << ")   set " << ClockText(r.SunSet) << " (azimuth " << Format("%.1f%s", r.SunSetAzimuth, deg)
            << ")\n";
    out << "\n";

    out << "Moon\n";
    out << "  Altitude " << Format("%.1f%s", r.MoonAltitude, deg) << "   azimuth "
        << Format("%.1f%s", r.MoonAzimuth, deg) << "\n";
    out << "  Phase " << PhaseName(r.MoonAge) << ", " << Format("%.1f%%", r.MoonIllumination) << " lit, age "
        << Format("%.1f", r.MoonAge) << " days, " << (r.MoonWaxing ? "waxing" : "waning") << "\n";
    out << "  Distance " << Format("%.0f km", r.MoonDistanceMetres / 1000.0) << "   diameter "
        << Format("%.3f%s", r.MoonDiameterDegrees, deg) << "   parallax "
        << Format("%.3f%s", r.MoonParallaxDegrees, deg) << "\n";
    if (r.MoonRise == r.MoonSet)
        out << "  No rise or set\n";
    else
        out << "  Rise " << ClockText(r.MoonRise) << "   set " << ClockText(r.MoonSet) << "\n";
    out << "\n";

    out << "Planets      altitude   azimuth   distance\n";
    for (std::size_t i = 0; i < PlanetTable.size(); ++i) {
        const auto& p = r.Planets[i];
        std::string name(PlanetTable[i].Name);
        // Upper-cases the first letter by its offset from 'a'; this expects the table's name to
        // start with a lower-case letter.
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
        // One astronomical unit is 1.495985e11 metres.
        out << Format("  %-9s %7.1f%s %8.1f%s %9.3f AU", name.c_str(), p.Altitude, deg, p.Azimuth, deg,
                      p.DistanceMetres / 1.495985e11)
            << "\n";
    }
    out << "\nKiblah: " << Format("%.0f", r.Kiblah) << deg << "\n";
    if (place != nullptr) {
        out << "\nTitle strip\n";
        // Empty title strip texts are skipped.
        for (const std::string* line : {&place->DateLine, &place->Place, &place->Julian, &place->Kiblah,
                                        &place->SunTimes, &place->MoonTimes})
            if (!line->empty()) out << "  " << *line << "\n";
    }
}

// Runs the settings holder on the user's data for the place at the instant and collects the texts. Nothing
// is written: the user's current place stays as it is. False, with the message on the line, when the
// language is unknown or ResolvePlace refuses the place.
bool ComputePlace(CommandLine& line, const std::string& place, const std::optional<std::string>& language,
                  const SYSTEMTIME& universal, PlaceInfo& info) {
    // Loads the zone rules, the settings and, when asked, a language. It then resolves the place
    // to its list number and shows that location at the given instant before reading the texts.
    // Every return after FindCommandDataDir calls ReleaseDataDirKey.
    FindCommandDataDir();
    Tsetup setup;
    setup.OnProblem = ShowAppMessage;
    setup.SetZoneFile(DataDir + ZoneFileName);
    setup.Open(DataDir + SettingsFileName);
    // The language loads before the place is shown, so the texts come out in its words.
    if (language) {
        const std::string file = LanguageFileOf(DataDir, *language);
        if (file.empty()) {
            line.Fail("no language file \"" + *language + "\" (looked in " + DataDir + "languages/)");
            ReleaseDataDirKey();
            return false;
        }
        LoadLanguage(file);
    }
    TstLocationModel& list = *setup.LocationFrame;
    // 0 means ResolvePlace refused the place and has already put the message on the line.
    const int number = ResolvePlace(line, list, place);
    if (number == 0) {
        ReleaseDataDirKey();
        return false;
    }
    // The instant given is the instant shown: the user's clock advance is left out.
    AdvanceTime = false;
    // Comes after AdvanceTime is cleared, so the clock takes the instant unchanged.
    setup.SetClock(universal);
    list.ShowLocation(number); // raises LocationChanged; the user's current place stays as it is

    TtimeZone& zones = *setup.Zones;
    info.Label = list.CurrentLabel;
    info.Zone = LanguageTextToUtf8(zones.CurrentKey);
    info.LatitudeDegrees = list.Latitude;
    info.LongitudeDegrees = list.Longitude;
    info.DateLine = setup.DateLineText();
    info.Place = setup.PlaceText();
    info.Julian = setup.JulianText();
    info.Kiblah = setup.KiblahText();
    info.SunTimes = setup.SunTimesText();
    info.MoonTimes = setup.MoonTimesText();
    // LocalTime fills zones.Local and DaylightState for the current zone, so it must come before
    // they are read.
    zones.LocalTime(zones.CurrentKey);
    info.Local = zones.Local;
    info.Daylight = zones.DaylightState == 1;
    // The offset on the local date, which RunInfoCommand passes to ComputeInfo as the zone hours.
    info.OffsetHours =
        zones.OffsetOnDate(zones.CurrentKey, info.Local.wDay, info.Local.wYear, info.Local.wMonth);

    ReleaseDataDirKey();
    return true;
}

} // namespace

namespace {

// The instant moved on by the clock advance of the user's settings, as the window's clock tick moves it.
SYSTEMTIME AdvancedBySettings(const SYSTEMTIME& universal) {
    // Loads only the general values of the settings, then lets SetClock move the instant and reads
    // the moved universal instant from the zones. AdvanceTime is cleared afterwards.
    FindCommandDataDir();
    Tsetup setup;
    setup.OnProblem = ShowAppMessage;
    setup.SetZoneFile(DataDir + ZoneFileName);
    LoadGeneralValues(DataDir + SettingsFileName, nullptr);
    setup.SetClock(universal);
    const SYSTEMTIME advanced = setup.Zones->Universal;
    AdvanceTime = false;
    ReleaseDataDirKey();
    return advanced;
}

} // namespace

const char* InfoCommandUsage() {
    return "usage: vantor info (--lat DEG --lon DEG [--zone-hours H] | --place N|LABEL [--language FILE])\n"
           "                   [--at YYYY-MM-DDTHH:MM[:SS]Z] [--advance] [--json]";
}

// Works in one of two modes. With --place, the coordinates and the zone come from the settings
// list, and the place's texts are added. Otherwise --lat and --lon are required, and --zone-hours
// defaults to 0. All numbers and the instant are checked before either mode runs.
int RunInfoCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandLine line("info", InfoCommandUsage(), out, err);
    line.Flag("--json").Option("--lat").Option("--lon").Option("--zone-hours").Option("--at");
    line.Option("--place").Option("--language").Flag("--advance");
    if (!line.Parse(args)) return line.Status();
    if (!line.Positional().empty()) return line.Fail("unexpected argument \"" + line.Positional()[0] + "\"");
    std::optional<double> latitude, longitude, zoneHours;
    SYSTEMTIME universal;
    if (!line.Number("--lat", -90, 90, latitude) || !line.Number("--lon", -180, 180, longitude) ||
        !line.Number("--zone-hours", -24, 24, zoneHours) || !line.Instant(universal))
        return line.Status();
    // --advance moves the instant before either mode uses it; ComputePlace then switches the
    // advance off, so it is not applied twice.
    if (line.Has("--advance")) universal = AdvancedBySettings(universal);
    const std::optional<std::string> place = line.Value("--place"), language = line.Value("--language");
    const bool json = line.Has("--json");
    if (place) {
        // The place supplies coordinates and zone, so giving them as well is a wrong command line.
        if (latitude || longitude || zoneHours)
            return line.Fail(
                "--place gives the coordinates and the zone: leave out --lat, --lon and --zone-hours");
        PlaceInfo info;
        if (!ComputePlace(line, *place, language, universal, info)) return line.Status();
        const InfoResult r =
            ComputeInfo(info.LatitudeDegrees, info.LongitudeDegrees, info.OffsetHours, universal);
        if (json)
            WriteJson(r, &info, out);
        else
            WritePage(r, &info, out);
        return 0;
    }
    // --language changes only the place texts, so without --place it is a wrong command line.
    if (language) return line.Fail("--language chooses the words of the texts of --place");
    if (!latitude) return line.Fail("--lat is required");
    if (!longitude) return line.Fail("--lon is required");

    const InfoResult r = ComputeInfo(*latitude, *longitude, zoneHours.value_or(0), universal);
    if (json)
        WriteJson(r, nullptr, out);
    else
        WritePage(r, nullptr, out);
    return 0;
}
