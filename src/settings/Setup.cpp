// The settings holder's model: the clock cycle that moves the zone table and the engine to each instant,
// the rise and set times of the current place, and the information texts the views show.
#include "settings/Setup.h"

#include "astro/Sky.h"
#include "astro/Sphere.h"
#include "astro/Sun.h"
#include "foundation/IniStore.h"
#include "foundation/Messages.h"
#include "language/Dictionary.h"
#include "language/Words.h"
#include "places/DegMinSec.h"
#include "places/Locations.h"
#include "places/TimeZone.h"

#include <cmath>
#include <stdexcept>


namespace {

// A step of the clock cycle that cannot give a sound result.
struct StepFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void RequireFinite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v)) throw StepFailure("not a number");
}

// A date and time the engine can work with: a real calendar date of years 1 to 4000.
bool IsValidInstant(const SYSTEMTIME& t) {
    return t.wYear >= 1 && t.wYear <= 4000 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
           t.wDay <= DaysInMonth(t.wYear, t.wMonth) && t.wHour <= 23 && t.wMinute <= 59 && t.wSecond <= 59;
}

// Floor division and its remainder for the month arithmetic of negative advances.
int FloorDiv(int a, int b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

const char* const DegreeSign = "\xC2\xB0";

} // namespace

Tsetup::Tsetup() = default;

Tsetup::~Tsetup() = default;

void Tsetup::SetZoneFile(const std::string& fileName) {
    TimeZoneFile = fileName;
    Zones = std::make_unique<TtimeZone>(fileName, OnProblem);
}

void Tsetup::Start(const std::string& settingsFile) {
    // 1. PanelScale, SettingsFile, LocationsFile.
    LoadSettingsFiles(settingsFile);
    // 2. The language named in the settings file, from the settings file's "languages/" folder.
    LoadLanguage(FolderOf(settingsFile) + "languages/" + ReadOptionText(settingsFile, Option::Language));
    // 3. The tabs belong to the dialog widget.
    // 4. The location list, which raises its change event only after loading.
    LocationFrame = std::make_unique<TstLocationModel>();
    LocationFrame->OnProblem = [this](const std::string& message) { Tell(message); };
    LocationFrame->ZoneTable = Zones.get();
    LocationFrame->LoadLocations(LocationsSource());
    LocationFrame->OnLocationChange = [this](TstLocationModel&) { LocationChanged(); };
    // 5. The general options' values (the frame itself, with PanelMode, comes with the dialog).
    LoadGeneralValues(settingsFile, Zones.get());
    // 6. The zone editor is not built yet.
    // 7. The remaining settings and the sky colours.
    LoadSettingsValues();
    DayColour = Palette.selection;
    NightColour = Colours::NightBlue;
    // 8. The first tab.
    ShowTab(0);
}

void Tsetup::Open(const std::string& settingsFile) {
    LoadSettingsFiles(settingsFile);
    LoadLanguage(FolderOf(settingsFile) + "languages/" + ReadOptionText(settingsFile, Option::Language));
    LocationFrame = std::make_unique<TstLocationModel>();
    LocationFrame->OnProblem = [this](const std::string& message) { Tell(message); };
    LocationFrame->ZoneTable = Zones.get();
    LocationFrame->ReadLocations(LocationsSource());
    LocationFrame->OnLocationChange = [this](TstLocationModel&) { LocationChanged(); };
    LoadGeneralValues(settingsFile, Zones.get());
    DayColour = Palette.selection;
    NightColour = Colours::NightBlue;
}

void Tsetup::SetClock(SYSTEMTIME u) {
    if (AdvanceTime) {
        if (AdvanceDays != 0 || AdvanceHours != 0 || AdvanceMinutes != 0) {
            SYSTEMTIME whole = u;
            whole.wMilliseconds = 0;
            u = SerialToSystemTime(SystemTimeToSerial(whole) + AdvanceDays + AdvanceHours / 24.0 +
                                   AdvanceMinutes / 1440.0);
        }
        int month = u.wMonth;
        int year = u.wYear;
        if (AdvanceMonths != 0) {
            const int zeroBased = month - 1 + AdvanceMonths;
            year += FloorDiv(zeroBased, 12);
            month = zeroBased - 12 * FloorDiv(zeroBased, 12) + 1;
        }
        year += AdvanceYears;
        u.wMonth = static_cast<std::uint16_t>(month);
        u.wYear = static_cast<std::uint16_t>(year);
        // A day the target month lacks becomes its last day, and the day of week follows the new date.
        if (u.wMonth >= 1 && u.wMonth <= 12) {
            const int length = DaysInMonth(u.wYear, u.wMonth);
            if (u.wDay > length) u.wDay = static_cast<std::uint16_t>(length);
            if (u.wYear <= 4000)
                u.wDayOfWeek =
                    static_cast<std::uint16_t>(DayOfWeekOf(EncodeDateSerial(u.wYear, u.wMonth, u.wDay)));
        }
    }
    if (Zones) Zones->SetUniversalTime(u);
    ComputePositions();
}

bool Tsetup::Guarded(const char* step, const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (...) {
        ReportError(step);
        return false;
    }
}

void Tsetup::ComputePositions() {
    Guarded("set location", [&] {
        const double latitude = LocationFrame ? LocationFrame->Latitude : 0;
        const double longitude = LocationFrame ? LocationFrame->Longitude : 0;
        RequireFinite({latitude, longitude});
        observer = {latitude, longitude};
    });
    Guarded("set date", [&] {
        if (!Zones || !IsValidInstant(Zones->Universal)) throw StepFailure("no valid instant");
        instant = InstantOf(Zones->Universal);
    });
    SunPlace sun;
    Guarded("sun location", [&] {
        sun = SunAt(observer, instant);
        RequireFinite({sun.AltitudeDegrees, sun.AzimuthDegrees});
        SunAltitude = sun.AltitudeDegrees;
        SunAzimuth = sun.AzimuthDegrees;
    });
    Guarded("moon location", [&] {
        const MoonPlace moon = MoonAt(observer, instant);
        RequireFinite({moon.AltitudeDegrees, moon.AzimuthDegrees, moon.IlluminatedPercent});
        MoonAltitude = moon.AltitudeDegrees;
        MoonAzimuth = moon.AzimuthDegrees;
        SunDiameter = sun.DiameterRadians;
        MoonDiameter = moon.DiameterRadians;
        MoonParallax = moon.ParallaxRadians;
        MoonIllumination = moon.IlluminatedPercent;
        MoonWaxing = moon.Waxing;
        MoonGeoAltitude = moon.GeocentricAltitudeDegrees;
        MoonGeoAzimuth = moon.GeocentricAzimuthDegrees;
    });
}

void Tsetup::LocationChanged() {
    ComputePositions();
    KiblahCache = -1;
    Guarded("rise and set times", [&] {
        if (!Zones || !LocationFrame || !IsValidInstant(Zones->Universal))
            throw StepFailure("no place or instant");
        const double latitude = LocationFrame->Latitude;
        const double longitude = LocationFrame->Longitude;
        // The rise and set times belong to the current zone's local date.
        LocalHours = Zones->LocalTime(Zones->CurrentKey);
        const SYSTEMTIME local = Zones->Local;
        double offset = 0;
        try {
            offset = Zones->OffsetOnDate(Zones->CurrentKey, local.wDay, local.wYear, local.wMonth);
            if (!std::isfinite(offset)) offset = 0;
        } catch (...) {
            offset = 0;
        }
        const SkyObserver place{latitude, longitude};
        const SkyDay day{local.wYear, local.wMonth, local.wDay, offset};
        Guarded("sun rise set times", [&] {
            const RiseSetHours sun = RiseSet(RiseSetBody::Sun, place, day);
            RequireFinite({sun.RiseHours, sun.SetHours});
            SunRise = sun.RiseHours;
            SunSet = sun.SetHours;
        });
        bool haveTomorrow = false;
        RiseSetHours tomorrow;
        Guarded("moon rise and set", [&] {
            const RiseSetHours today = RiseSet(RiseSetBody::Moon, place, day);
            RequireFinite({today.RiseHours, today.SetHours});
            RiseSetHours next;
            if (today.RiseHours != today.SetHours) {
                SkyDay nextDay = day;
                AddDays(1, nextDay.Day, nextDay.Month, nextDay.Year);
                next = RiseSet(RiseSetBody::Moon, place, nextDay);
                RequireFinite({next.RiseHours, next.SetHours});
            }
            MoonRise = today.RiseHours;
            MoonSet = today.SetHours;
            haveTomorrow = today.RiseHours != today.SetHours;
            tomorrow = next;
        });
        Guarded("moon rise and set times", [&] {
            if (!haveTomorrow) return;
            if (LocalHours > MoonRise) MoonRise = tomorrow.RiseHours;
            if (LocalHours > MoonSet) MoonSet = tomorrow.SetHours;
        });
    });
}

void Tsetup::Tell(const std::string& message) const {
    if (OnProblem) OnProblem(message);
}

void Tsetup::ShowTab(int index) {
    TabIndex = index;
}

void Tsetup::ShowPrintBookTab(bool flag) {
    PrintBookTab = flag;
}

void Tsetup::ReportError(const std::string& step) {
    if (ClockTimer) ClockTimer();
    Tell("Error: " + step);
}

// ---------------------------------------------------------------- information texts

std::string Tsetup::PlaceText() const {
    const double latitude = LocationFrame ? LocationFrame->Latitude : 0;
    const double longitude = LocationFrame ? LocationFrame->Longitude : 0;
    return LatLongText(0, true, latitude) + "  " + LatLongText(0, false, longitude);
}

std::string Tsetup::DateLineText() {
    if (!Zones) return {};
    Zones->LocalTime(Zones->CurrentKey);
    const SYSTEMTIME& local = Zones->Local;
    LocalDay = local.wDay;
    LocalMonth = local.wMonth;
    LocalYear = local.wYear;
    return TtimeZone::DateText(local);
}

std::string Tsetup::JulianText() const {
    if (!Zones) return {};
    return Translate(Word::JulianDay) + ": " + FloatText(5, JulianDateOfSystemTime(Zones->Universal));
}

std::string Tsetup::KiblahText() {
    if (KiblahCache == -1) {
        const double latitude = LocationFrame ? LocationFrame->Latitude : 0;
        const double longitude = LocationFrame ? LocationFrame->Longitude : 0;
        TProjectionState projection;
        KiblahCache = GreatCircleBearing(projection, 21.5, 40, latitude, longitude);
        if (KiblahCache < 0) KiblahCache += 360;
    }
    return "Kiblah: " + FloatText(0, KiblahCache) + DegreeSign;
}

std::string Tsetup::SunTimesText() const {
    // A polar day: the engine gives a rise before midnight and a set beyond the next one, which are no rise
    // and set. A set of exactly 24 is a real one at the next midnight (or just after it) and shows as
    // "24:00".
    if (!Zones || SunRise == SunSet || SunRise < 0 || SunSet > 24) return {};
    return Translate(Word::Sunrise) + ": " + Zones->ShortTimeText(false, SunRise) + "   " +
           Translate(Word::Sunset) + ": " + Zones->ShortTimeText(false, SunSet);
}

std::string Tsetup::MoonTimesText() const {
    if (!Zones || MoonRise == MoonSet) return {};
    return Translate(Word::Moonrise) + ": " + Zones->ShortTimeText(false, MoonRise) + "   " +
           Translate(Word::Moonset) + ": " + Zones->ShortTimeText(false, MoonSet);
}

// ---------------------------------------------------------------- helpers for the views

Colour Tsetup::SkyColour(double sunAltitudeDegrees) const {
    if (sunAltitudeDegrees > 2) return DayColour;
    if (sunAltitudeDegrees < -5) return NightColour;
    return BlendColour(NightColour, DayColour, (sunAltitudeDegrees + 5) / 7 * 100);
}

int Tsetup::LowerPanelHeight(int screenWidth, int screenHeight) {
    return screenHeight - (screenWidth - 60) / 2 - 55;
}
